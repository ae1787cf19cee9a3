// Bakes the glyph atlas of the browser build: rasterises a font with the renderer's own FreeType code and
// writes a C++ source holding the pixels and metrics, which engine/render/web_font_atlas.cpp uploads. Built
// and run on the build machine during the web build.
//
//   bake_font_atlas FONT.ttf OUTPUT.cpp
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include "engine/render/font_atlas.h"

namespace {

using engine::render::AtlasImage;
using engine::render::FontAtlas;
using engine::render::Glyph;

std::string Float(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    return text;
}

// Rows below the last glyph are empty; only the used ones are stored.
int UsedRows(const AtlasImage& image) {
    for (int row = FontAtlas::kAtlasSize - 1; row >= 0; --row)
        for (int col = 0; col < FontAtlas::kAtlasSize; ++col)
            if (image.pixels[static_cast<std::size_t>(row * FontAtlas::kAtlasSize + col)] != 0) return row + 1;
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: bake_font_atlas FONT.ttf OUTPUT.cpp\n";
        return 2;
    }
    AtlasImage image;
    std::string error;
    if (!engine::render::RasteriseFont(argv[1], image, error)) {
        std::cerr << "bake_font_atlas: " << error << "\n";
        return 1;
    }
    const int rows = UsedRows(image);
    std::ofstream out(argv[2], std::ios::binary);
    out << "// Made by tools/bake_font_atlas.cpp from " << argv[1] << " at " << FontAtlas::kPixelSize
        << " pixels; do not edit.\n"
        << "namespace engine::render::baked {\n"
        << "extern const int kUsedRows = " << rows << ";\n"
        << "extern const float kMetrics[] = {" << Float(image.ascender) << ", " << Float(image.descender);
    for (const Glyph& g : image.glyphs) {
        for (float v : {g.u0, g.v0, g.u1, g.v1, g.width, g.height, g.bearingX, g.bearingY, g.advance})
            out << ", " << Float(v);
    }
    out << "};\nextern const unsigned char kPixels[] = {";
    const std::size_t used = static_cast<std::size_t>(rows * FontAtlas::kAtlasSize);
    for (std::size_t i = 0; i < used; ++i) {
        if (i % 32 == 0) out << "\n";
        // Coverage in sixteen steps (multiples of 17): glyph edges look the same at the sizes the game
        // draws, and the atlas compresses to 60% of its 256-step size in the page's download.
        out << (image.pixels[i] * 15 + 127) / 255 * 17 << ",";
    }
    out << "0};\n}  // namespace engine::render::baked\n";
    if (!out) {
        std::cerr << "bake_font_atlas: cannot write " << argv[2] << "\n";
        return 1;
    }
    return 0;
}
