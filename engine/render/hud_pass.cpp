// The HUD: each active canvas's elements in depth-first order (parents under their children, an
// object's image under its text), laid out by the canvas's own mapping onto the framebuffer.
#include <algorithm>
#include <string_view>

#include "engine/render/renderer_state.h"
#include "engine/render/shaders.h"
#include "engine/ui/ui.h"

namespace engine::render {
namespace {

constexpr Color kPlainButton{0.95f, 0.95f, 0.95f, 1};

struct Layout {
    const Canvas* canvas;
    Vector2 screen;
};

Rect ToPixels(const Layout& layout, const Rect& r) {
    return {layout.canvas->CanvasToScreen(r.min, layout.screen), layout.canvas->CanvasToScreen(r.max, layout.screen)};
}

void DrawText(Renderer::State& s, const Layout& layout, const Rect& box, const Text& text) {
    const FontAtlas& font = s.font;
    const float pixels = text.FontSize() * layout.canvas->ScaleFactor(layout.screen);
    const float k = pixels / static_cast<float>(FontAtlas::kPixelSize);
    const float lineHeight = (font.Ascender() - font.Descender()) * k;
    std::string_view all = text.Value();
    const int lines = 1 + static_cast<int>(std::count(all.begin(), all.end(), '\n'));
    const Vector2 centre = box.Center();
    // Lines are centred in the box, as a block.
    float baseline = centre.y + lineHeight * static_cast<float>(lines) * 0.5f - font.Ascender() * k;
    while (true) {
        const std::size_t end = all.find('\n');
        const std::string_view line = all.substr(0, end);
        float pen = centre.x - font.Measure(line) * k * 0.5f;
        for (char c : line) {
            const Glyph& g = font.For(c);
            if (g.width > 0) {
                const float x0 = pen + g.bearingX * k, y1 = baseline + g.bearingY * k;
                const Vector3 corners[4] = {{x0, y1 - g.height * k, 0}, {x0 + g.width * k, y1 - g.height * k, 0},
                                            {x0 + g.width * k, y1, 0}, {x0, y1, 0}};
                s.sprites.Quad(corners, g.u0, g.v0, g.u1, g.v1, text.Color(), kGlyph);
                ++s.stats.glyphs;
            }
            pen += g.advance * k;
        }
        if (end == std::string_view::npos) break;
        all.remove_prefix(end + 1);
        baseline -= lineHeight;
    }
}

void DrawElement(Renderer::State& s, const Layout& layout, const GameObject& object) {
    const UIElement* element = object.GetComponent<UIElement>();
    if (!element || !element->IsActiveAndEnabled()) return;
    const Rect box = ToPixels(layout, element->CanvasRect());
    const Image* image = object.GetComponent<Image>();
    if (image && image->IsActiveAndEnabled()) {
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
