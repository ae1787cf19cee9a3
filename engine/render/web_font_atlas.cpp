// The browser build's atlas: drawn when the renderer starts by the browser's own text renderer (the page's
// glue, hoopstack_draw_atlas), in a bold sans-serif (DejaVu Sans where the machine has it, as the desktop
// build uses), so neither a font file nor a baked atlas is downloaded.
#include <array>

#include "engine/render/font_atlas.h"

extern "C" {
// web/glue/library_hoopstack.js: 1 when drawn, 0 when the page cannot draw text.
int hoopstack_draw_atlas(unsigned char* pixels, float* metrics, int size, int pixelSize, int first, int last);
}

namespace engine::render {

std::filesystem::path FontAtlas::FindFont() { return {}; }

bool LoadAtlasImage(AtlasImage& image, std::string& error) {
    // Ascender, descender, then u0 v0 u1 v1 width height bearingX bearingY advance of each glyph.
    std::array<float, 2 + 9 * std::tuple_size_v<GlyphTable>> metrics{};
    image.size = FontAtlas::kCoverageSize;
    image.pixels.assign(static_cast<std::size_t>(image.size * image.size), 0);
    if (!hoopstack_draw_atlas(image.pixels.data(), metrics.data(), image.size, FontAtlas::kPixelSize,
                              kFirstGlyph, kLastGlyph)) {
        error.assign("the browser could not draw the glyph atlas");
        return false;
    }
    image.ascender = metrics[0];
    image.descender = metrics[1];
    const float* m = metrics.data() + 2;
    for (Glyph& g : image.glyphs) {
        g = {m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7], m[8]};
        m += 9;
    }
    return true;
}

}  // namespace engine::render
