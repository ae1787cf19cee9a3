// Where the glyphs of a text go, worked out once for the renderer, which draws them, and for anything
// that must know where text lies on the screen (a layout check that no two texts overlap).
//
// HUD text: lines centred as a block in the element's box, in pixels (origin bottom-left). 3D text: one
// line centred on its object's transform, in world space, one line height = the text's Size().
// `emit(corners, glyph)` gets each visible glyph's quad, corners counter-clockwise from bottom-left.
#pragma once

#include <algorithm>
#include <string_view>

#include "engine/core/math.h"
#include "engine/core/transform.h"
#include "engine/graphics/render_math.h"
#include "engine/physics/camera.h"
#include "engine/render/animated_pose.h"
#include "engine/render/font_atlas.h"
#include "engine/ui/ui.h"

namespace engine::render {

// HUD text grows with its element's box as drawn (the transforms' scale and any animated offset):
// the font size holds for a box of the element's own height.
inline float HudTextScale(Vector2 screen, const Canvas& canvas, const Rect& box, const Text& text) {
    const UIElement* element = text.GetComponent<UIElement>();
    const float plainHeight = element ? element->Size().y * canvas.ScaleFactor(screen) : 0.0f;
    return plainHeight > 0 ? box.Size().y / plainHeight : 1.0f;
}

template <typename Emit>
void LayoutHudText(const FontMetrics& font, const Canvas& canvas, Vector2 screen, const Rect& box, const Text& text,
                   Emit&& emit) {
    const float pixels = text.FontSize() * canvas.ScaleFactor(screen) * HudTextScale(screen, canvas, box, text);
    const float k = pixels / static_cast<float>(FontAtlas::kPixelSize);
    const float lineHeight = (font.Ascender() - font.Descender()) * k;
    std::string_view all = text.Value();
    const int lines = 1 + static_cast<int>(std::count(all.begin(), all.end(), '\n'));
    const Vector2 centre = box.Center();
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
                emit(corners, g);
            }
            pen += g.advance * k;
        }
        if (end == std::string_view::npos) break;
        all.remove_prefix(end + 1);
        baseline -= lineHeight;
    }
}

// A HUD element's box in pixels.
inline Rect HudBox(const Canvas& canvas, Vector2 screen, const UIElement& element) {
    const Rect r = element.CanvasRect();
    return {canvas.CanvasToScreen(r.min, screen), canvas.CanvasToScreen(r.max, screen)};
}

template <typename Emit>
void LayoutText3D(const FontMetrics& font, const Text3D& text, Emit&& emit) {
    const Transform& t = text.GetTransform();
    const float lineHeight = font.Ascender() - font.Descender();
    const float k = text.Size() / lineHeight;
    const Mat4 model = Mat4::Pose(t.Position(), t.Rotation(), t.LossyScale()) * Mat4::Scale({k, k, k});
    float pen = -font.Measure(text.Value()) * 0.5f;
    const float baseline = -(font.Ascender() + font.Descender()) * 0.5f;
    for (char c : text.Value()) {
        const Glyph& g = font.For(c);
        if (g.width > 0) {
            const float x0 = pen + g.bearingX, x1 = x0 + g.width;
            const float y1 = baseline + g.bearingY, y0 = y1 - g.height;
            const Vector3 corners[4] = {model.TransformPoint({x0, y0, 0}), model.TransformPoint({x1, y0, 0}),
                                        model.TransformPoint({x1, y1, 0}), model.TransformPoint({x0, y1, 0})};
            emit(corners, g);
        }
        pen += g.advance;
    }
}

// `box` grown to hold `p`, or the point itself as the first one.
inline void Enclose(Rect& box, bool& any, Vector2 p) {
    box = any ? Rect{{std::min(box.min.x, p.x), std::min(box.min.y, p.y)}, {std::max(box.max.x, p.x), std::max(box.max.y, p.y)}}
              : Rect{p, p};
    any = true;
}

// The smallest screen rectangle around a HUD text's glyphs as drawn (with the animators' `offsets`, if
// any); false for text with no visible glyph.
inline bool HudTextBounds(const FontMetrics& font, const Canvas& canvas, Vector2 screen, const UIElement& element,
                          const Text& text, Rect& out, const AnimatedOffsets* offsets = nullptr) {
    bool any = false;
    LayoutHudText(font, canvas, screen, ShownHudBox(offsets, canvas, screen, element), text, [&](const Vector3* corners, const Glyph&) {
        for (int i = 0; i < 4; ++i) Enclose(out, any, {corners[i].x, corners[i].y});
    });
    return any;
}

// The smallest screen rectangle around a 3D text's glyphs as `camera` sees them on `screen`; false when
// it has no visible glyph or a glyph lies behind the camera.
inline bool Text3DScreenBounds(const FontMetrics& font, const Camera& camera, const Text3D& text, Rect& out) {
    bool any = false, behind = false;
    LayoutText3D(font, text, [&](const Vector3* corners, const Glyph&) {
        for (int i = 0; i < 4; ++i) {
            const Vector3 s = camera.WorldToScreenPoint(corners[i]);
            behind = behind || s.z <= 0;
            Enclose(out, any, {s.x, s.y});
        }
    });
    return any && !behind;
}

}  // namespace engine::render
