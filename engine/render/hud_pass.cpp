// The HUD: each active canvas's elements in depth-first order (parents under their children, an
// object's image under its text), laid out by the canvas's own mapping onto the framebuffer.
#include <algorithm>
#include <cmath>
#include <string_view>

#include "engine/render/animated_pose.h"
#include "engine/render/renderer_state.h"
#include "engine/render/shaders.h"
#include "engine/render/text_layout.h"
#include "engine/ui/ui.h"

namespace engine::render {
namespace {

constexpr Color kPlainButton{0.95f, 0.95f, 0.95f, 1};
// Rim points of a disc: smooth at icon sizes, and each quad of the fan covers two of them.
constexpr int kDiscSegments = 32;

struct Layout {
    const Canvas* canvas;
    Vector2 screen;
};

void DrawText(Renderer::State& s, const Layout& layout, const Rect& box, const Text& text) {
    LayoutHudText(s.font.Metrics(), *layout.canvas, layout.screen, box, text, [&](const Vector3* corners, const Glyph& g) {
        s.sprites.Quad(corners, g.u0, g.v0, g.u1, g.v1, text.Color(), kGlyph);
        ++s.stats.glyphs;
    });
}

// The ellipse inscribed in `box`, as a fan of quads (centre and three rim points each).
void DrawDisc(Renderer::State& s, const Rect& box, Color color) {
    const Vector2 c = box.Center(), r = box.Size() * 0.5f;
    auto rim = [&](int i) {
        const float a = 6.2831853f * static_cast<float>(i) / kDiscSegments;
        return Vector3{c.x + r.x * std::cos(a), c.y + r.y * std::sin(a), 0};
    };
    for (int i = 0; i < kDiscSegments; i += 2) {
        const Vector3 corners[4] = {{c.x, c.y, 0}, rim(i), rim(i + 1), rim(i + 2)};
        s.sprites.Quad(corners, 0, 0, 1, 1, color, kFlat);
    }
    ++s.stats.hudQuads;
}

void DrawElement(Renderer::State& s, const Layout& layout, const GameObject& object) {
    const UIElement* element = object.GetComponent<UIElement>();
    if (!element || !element->IsActiveAndEnabled()) return;
    const Rect box = ShownHudBox(s.animated, *layout.canvas, layout.screen, *element);
    const Image* image = object.GetComponent<Image>();
    if (image && image->IsActiveAndEnabled() && image->Shape() == ImageShape::Disc) {
        DrawDisc(s, box, image->Color());
    } else if (image && image->IsActiveAndEnabled()) {
        Rect filled = box;
        const float fill = image->FillAmount();
        if (image->FillMethod() == ImageFillMethod::Horizontal) filled.max.x = box.min.x + box.Size().x * fill;
        else filled.max.y = box.min.y + box.Size().y * fill;
        if (fill > 0) {
            s.sprites.Rect(filled.min.x, filled.min.y, filled.max.x, filled.max.y, image->Color());
            ++s.stats.hudQuads;
        }
    } else if (const Button* button = object.GetComponent<Button>(); button && button->IsActiveAndEnabled()) {
        Color c = kPlainButton;
        if (!button->Interactable()) c.a = 0.5f;
        s.sprites.Rect(box.min.x, box.min.y, box.max.x, box.max.y, c);
        ++s.stats.hudQuads;
    }
    const Text* text = object.GetComponent<Text>();
    if (text && text->IsActiveAndEnabled() && !text->Value().empty() && s.font.Loaded()) DrawText(s, layout, box, *text);
}

void DrawTree(Renderer::State& s, const Layout& layout, const Transform& node) {
    const GameObject& object = node.GetGameObject();
    if (object.IsDestroyed() || !object.ActiveInHierarchy()) return;
    DrawElement(s, layout, object);
    for (const Transform* child : node.Children()) DrawTree(s, layout, *child);
}

}  // namespace

void DrawHud(Renderer::State& s, World& world, int width, int height) {
    const Vector2 screen{static_cast<float>(width), static_cast<float>(height)};
    s.animated = AnimatedOffsetsOf(world);
    for (const auto& object : world.Objects()) {
        if (object->IsDestroyed() || !object->ActiveInHierarchy()) continue;
        const Canvas* canvas = object->GetComponent<Canvas>();
        if (!canvas || !canvas->IsActiveAndEnabled()) continue;
        // A canvas inside another canvas is drawn as part of it.
        const Transform* parent = object->GetTransform().Parent();
        if (parent && parent->GetGameObject().GetComponentInParent<Canvas>()) continue;
        DrawTree(s, {canvas, screen}, object->GetTransform());
    }
    if (s.sprites.Empty()) return;
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    // Coverage blends into the colour only: the picture stays opaque (a screenshot, a composited window).
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    s.sprites.Flush(s.spriteProgram, Mat4::Ortho(screen.x, screen.y), s.font.Texture());
}

}  // namespace engine::render
