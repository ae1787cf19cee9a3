// The overlay: a message drawn over everything else in a dark band across the top of the picture (a
// content file that did not reload). Lines are wrapped to the picture's width while drawing, so the
// message costs nothing to keep up frame after frame.
#include <algorithm>
#include <string_view>

#include "engine/render/renderer_state.h"
#include "engine/render/shaders.h"
#include "engine/render/text_layers.h"

namespace engine::render {
namespace {

constexpr Color kBand{0.35f, 0.04f, 0.04f, 0.88f};
constexpr Color kLetters{1, 0.95f, 0.9f, 1};
// Lines per picture height: readable on a phone-shaped window, small enough for a long message.
constexpr float kLinesPerHeight = 48;
constexpr float kMinPixels = 14;

// Takes the next line off `rest`: up to a line break, or as many words as fit in `width` (a word wider
// than that is cut where it overflows).
std::string_view NextLine(std::string_view& rest, const FontAtlas& font, float k, float width) {
    float pen = 0;
    std::size_t lastSpace = std::string_view::npos;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        const char c = rest[i];
        if (c == '\n') {
            std::string_view line = rest.substr(0, i);
            rest.remove_prefix(i + 1);
            return line;
        }
        if (c == ' ') lastSpace = i;
        pen += font.For(c).advance * k;
        if (pen > width && i > 0) {
            const std::size_t cut = lastSpace != std::string_view::npos ? lastSpace : i;
            std::string_view line = rest.substr(0, cut);
            rest.remove_prefix(cut < rest.size() && rest[cut] == ' ' ? cut + 1 : cut);
            return line;
        }
    }
    std::string_view line = rest;
    rest = {};
    return line;
}

}  // namespace

void DrawOverlay(Renderer::State& s, int width, int height) {
    if (s.overlay.empty()) return;
    const FontAtlas& font = s.font;
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    const float pixels = std::max(kMinPixels, h / kLinesPerHeight);
    const float k = pixels / static_cast<float>(FontAtlas::kPixelSize);
    const float margin = pixels * 0.6f;
    const float lineHeight = font.Loaded() ? (font.Ascender() - font.Descender()) * k : pixels;
    const float textWidth = std::max(pixels, w - 2 * margin);

    int lines = 0;
    if (font.Loaded())
        for (std::string_view rest = s.overlay; !rest.empty(); ++lines) NextLine(rest, font, k, textWidth);
    const float bandBottom = std::max(0.0f, h - 2 * margin - static_cast<float>(std::max(lines, 1)) * lineHeight);
    s.sprites.Rect(0, bandBottom, w, h, kBand);
    ++s.stats.hudQuads;

    if (font.Loaded()) {
        float baseline = h - margin - font.Ascender() * k;
        for (std::string_view rest = s.overlay; !rest.empty(); baseline -= lineHeight) {
            float pen = margin;
            for (char c : NextLine(rest, font, k, textWidth)) {
                const Glyph& g = font.For(c);
                if (g.width > 0) {
                    const float x0 = pen + g.bearingX * k, y1 = baseline + g.bearingY * k;
                    const Vector3 corners[4] = {{x0, y1 - g.height * k, 0}, {x0 + g.width * k, y1 - g.height * k, 0},
                                                {x0 + g.width * k, y1, 0}, {x0, y1, 0}};
                    QueueGlyph(s.sprites, corners, g, {kLetters});
                    ++s.stats.glyphs;
                }
                pen += g.advance * k;
            }
        }
    }
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    s.sprites.Flush(s.spriteProgram, Mat4::Ortho(w, h), s.font.Texture());
}

}  // namespace engine::render
