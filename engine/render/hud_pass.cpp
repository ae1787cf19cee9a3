// The HUD: each active canvas's elements in depth-first order (parents under their children, an
// object's image under its text), laid out by the canvas's own mapping onto the framebuffer.
#include <algorithm>
#include <cmath>
#include <string_view>

#include "engine/render/animated_pose.h"
#include "engine/render/renderer_state.h"
#include "engine/render/shaders.h"
#include "engine/render/text_layers.h"
#include "engine/render/text_layout.h"
#include "engine/ui/ui.h"

namespace engine::render {
namespace {

constexpr Color kPlainButton{0.95f, 0.95f, 0.95f, 1};
// Edge points of a disc: smooth at icon sizes, and each quad of the fan covers two of them.
constexpr int kDiscSegments = 32;

// How a button looks, in canvas units: it stands on a soft shadow; held down it sinks towards it,
// a little smaller and darker, with its label.
constexpr float kButtonShadowDrop = 10, kButtonShadowSoftness = 18, kButtonShadowAlpha = 0.35f;
constexpr float kPressedShadowDrop = 3, kPressedShadowSoftness = 8;
constexpr float kPressedScale = 0.95f, kPressedShade = 0.82f;

struct Layout {
    const Canvas* canvas;
    Vector2 screen;
};

// A pressed button shrinks about its centre, and everything on it with it.
struct Press {
    Vector2 centre;
    float scale = 1;

    Rect Apply(const Rect& r) const {
        if (scale == 1) return r;
        return {centre + (r.min - centre) * scale, centre + (r.max - centre) * scale};
    }
};

void DrawText(Renderer::State& s, const Layout& layout, const Rect& box, const Text& text) {
    const TextLayers layers = LayersOf(text.Color(), text.Effects(), static_cast<float>(FontAtlas::kPixelSize));
    for (int i = 0; i < layers.count; ++i) {
        const GlyphLayer& layer = layers.layer[i];
        LayoutHudText(s.font.Metrics(), *layout.canvas, layout.screen, box, text, [&](const Vector3* corners, const Glyph& g) {
            QueueGlyph(s.sprites, corners, g, layer);
            s.stats.glyphs += i == layers.count - 1 ? 1 : 0;
        });
    }
}

// The ellipse inscribed in `box`, as a fan of quads (centre and three edge points each).
void DrawDisc(Renderer::State& s, const Rect& box, Color color) {
    const Vector2 c = box.Center(), r = box.Size() * 0.5f;
    auto edge = [&](int i) {
        const float a = 6.2831853f * static_cast<float>(i) / kDiscSegments;
        return Vector3{c.x + r.x * std::cos(a), c.y + r.y * std::sin(a), 0};
    };
    for (int i = 0; i < kDiscSegments; i += 2) {
        const Vector3 corners[4] = {{c.x, c.y, 0}, edge(i), edge(i + 1), edge(i + 2)};
        s.sprites.Quad(corners, 0, 0, 1, 1, color, kFlat);
    }
    ++s.stats.hudQuads;
}

// A button's rounded box on its shadow; `unit` is pixels per canvas unit as the box is drawn.
void DrawButton(Renderer::State& s, const Rect& box, const Button& button, Color color, float unit) {
    const bool pressed = button.IsPressed();
    const float drop = (pressed ? kPressedShadowDrop : kButtonShadowDrop) * unit;
    const float softness = (pressed ? kPressedShadowSoftness : kButtonShadowSoftness) * unit;
    const float radius = button.CornerRadius() * unit;
    // A see-through button casts a fainter shadow, so that it does not read as a dark box.
    const Color shadow{0, 0, 0, kButtonShadowAlpha * color.a * color.a};
    s.sprites.RoundBox(box.min.x, box.min.y - drop, box.max.x, box.max.y - drop, radius + softness * 0.5f, softness, shadow);
    if (pressed) color = {color.r * kPressedShade, color.g * kPressedShade, color.b * kPressedShade, color.a};
    s.sprites.RoundBox(box.min.x, box.min.y, box.max.x, box.max.y, radius, 0, color);
    ++s.stats.hudQuads;
}

// Pixels per canvas unit of an element as drawn (its transforms' scale and any animated offset).
float DrawnUnit(const Layout& layout, const UIElement& element, const Rect& box) {
    return element.Size().y > 0 ? box.Size().y / element.Size().y : layout.canvas->ScaleFactor(layout.screen);
}

// Draws the element on `object` and returns the press its children are drawn with.
Press DrawElement(Renderer::State& s, const Layout& layout, const GameObject& object, Press press) {
    const UIElement* element = object.GetComponent<UIElement>();
    if (!element || !element->IsActiveAndEnabled()) return press;
    Rect box = press.Apply(ShownHudBox(s.animated, *layout.canvas, layout.screen, *element));
    const Image* image = object.GetComponent<Image>();
    const bool imageShown = image && image->IsActiveAndEnabled();
    const Button* button = object.GetComponent<Button>();
    if (button && !button->IsActiveAndEnabled()) button = nullptr;
    // A button that does nothing on a click (a card that only keeps taps from what lies below) is not
    // shown pressed.
    if (button && button->IsPressed() && !button->OnClickHandler().empty()) {
        // Only one button is held at a time, so no press lies inside another.
        press = {box.Center(), kPressedScale};
        box = press.Apply(box);
    }
    if (imageShown && image->Shape() == ImageShape::Disc) {
        DrawDisc(s, box, image->Color());
    } else if (button && (!imageShown || image->FillAmount() >= 1)) {
        Color c = imageShown ? image->Color() : kPlainButton;
        if (!imageShown && !button->Interactable()) c.a = 0.5f;
        DrawButton(s, box, *button, c, DrawnUnit(layout, *element, box));
    } else if (imageShown) {
        Rect filled = box;
        const float fill = image->FillAmount();
        if (image->FillMethod() == ImageFillMethod::Horizontal) filled.max.x = box.min.x + box.Size().x * fill;
        else filled.max.y = box.min.y + box.Size().y * fill;
        if (fill > 0) {
            s.sprites.Rect(filled.min.x, filled.min.y, filled.max.x, filled.max.y, image->Color());
            ++s.stats.hudQuads;
        }
    }
    const Text* text = object.GetComponent<Text>();
    if (text && text->IsActiveAndEnabled() && !text->Value().empty() && s.font.Loaded()) DrawText(s, layout, box, *text);
    return press;
}

void DrawTree(Renderer::State& s, const Layout& layout, const Transform& node, Press press) {
    const GameObject& object = node.GetGameObject();
    if (object.IsDestroyed() || !object.ActiveInHierarchy()) return;
    press = DrawElement(s, layout, object, press);
    for (const Transform* child : node.Children()) DrawTree(s, layout, *child, press);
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
        DrawTree(s, {canvas, screen}, object->GetTransform(), {});
    }
    if (s.sprites.Empty()) return;
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    // Coverage blends into the colour only: the picture stays opaque (a screenshot, a composited window).
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    s.sprites.Flush(s.spriteProgram, Mat4::Ortho(screen.x, screen.y), s.font.Texture());
}

}  // namespace engine::render
