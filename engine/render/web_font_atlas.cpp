// The browser build's atlas: baked at build time (tools/bake_font_atlas.cpp) into the program itself.
#include <algorithm>

#include "engine/render/font_atlas.h"

namespace engine::render {
namespace baked {
extern const int kUsedRows;
// Ascender, descender, then u0 v0 u1 v1 width height bearingX bearingY advance of each glyph.
extern const float kMetrics[];
extern const unsigned char kPixels[];
}  // namespace baked

std::filesystem::path FontAtlas::FindFont() { return {}; }

bool LoadAtlasImage(AtlasImage& image, std::string& error) {
    if (baked::kUsedRows <= 0) {
        error.assign("the baked glyph atlas is empty");
        return false;
    }
    image.ascender = baked::kMetrics[0];
    image.descender = baked::kMetrics[1];
    const float* m = baked::kMetrics + 2;
    for (Glyph& g : image.glyphs) {
        g = {m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7], m[8]};
        m += 9;
    }
    image.pixels.assign(static_cast<std::size_t>(FontAtlas::kAtlasSize * FontAtlas::kAtlasSize), 0);
    std::copy_n(baked::kPixels, static_cast<std::size_t>(baked::kUsedRows * FontAtlas::kAtlasSize), image.pixels.begin());
    return true;
}

}  // namespace engine::render
