// The desktop's atlas: FreeType rasterises a font file from the machine. Also used at build time to bake
// the browser build's atlas.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdlib>
#include <system_error>

#include "engine/render/font_atlas.h"

namespace engine::render {
namespace {

// Tried from the top, so an earlier path wins; the first is also the example named in
// LoadAtlasImage's message.
constexpr const char* kKnownFonts[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf",
    "/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf",
    "/usr/share/fonts/truetype/freefont/FreeSansBold.ttf",
    "/usr/share/fonts/truetype/noto/NotoSans-Bold.ttf",
};

}  // namespace

std::filesystem::path FontAtlas::FindFont() {
    std::error_code ec;
    // An unset or empty variable, or one that names no regular file, falls through to the list.
    // Passing ec makes a failed lookup count as false instead of throwing.
    if (const char* own = std::getenv("HOOPSTACK_FONT"); own && *own && std::filesystem::is_regular_file(own, ec))
        return own;
    for (const char* path : kKnownFonts)
        if (std::filesystem::is_regular_file(path, ec)) return path;
    return {};
}

bool RasteriseFont(const std::filesystem::path& path, AtlasImage& image, std::string& error) {
    // Hides FontAtlas::kAtlasSize, the field's 1024: here the side is the coverage atlas's 512.
    constexpr int kAtlasSize = FontAtlas::kCoverageSize;
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) {
        error.assign("FreeType does not start");
        return false;
    }
    FT_Face face = nullptr;
    if (FT_New_Face(library, path.c_str(), 0, &face) != 0) {
        FT_Done_FreeType(library);
        error.assign("cannot read the font ").append(path.string());
        return false;
    }
    FT_Set_Pixel_Sizes(face, 0, FontAtlas::kPixelSize);
    // FreeType gives these in 64ths of a pixel, so 2880 would be 45 pixels.
    image.ascender = static_cast<float>(face->size->metrics.ascender) / 64.0f;
    image.descender = static_cast<float>(face->size->metrics.descender) / 64.0f;

    std::vector<unsigned char>& pixels = image.pixels;
    pixels.assign(static_cast<std::size_t>(kAtlasSize * kAtlasSize), 0);
    image.size = kAtlasSize;
    int x = 1, y = 1, rowHeight = 0;
    bool full = false;
    for (int c = FontAtlas::kFirst; c <= FontAtlas::kLast && !full; ++c) {
        // A character that fails to load is skipped and its table entry left as it was: in a fresh
        // image all zeros, which BuildFieldAtlas passes over.
        if (FT_Load_Char(face, static_cast<FT_ULong>(c), FT_LOAD_RENDER) != 0) continue;
        const FT_GlyphSlot g = face->glyph;
        const int w = static_cast<int>(g->bitmap.width), h = static_cast<int>(g->bitmap.rows);
        // Glyphs fill rows from left to right, with a pixel between them and at the sides. At x =
        // 480 a glyph 30 wide fits (511), one 31 wide (512) starts a new row below the tallest
        // glyph of this one.
        if (x + w + 1 >= kAtlasSize) {
            x = 1;
            y += rowHeight + 1;
            rowHeight = 0;
        }
        // Tested after the wrap, so y is already the row the glyph would go in.
        if (y + h + 1 >= kAtlasSize) {
            full = true;
            break;
        }
        // Source rows are pitch bytes apart, which may be more than w. A space has no bitmap and
        // copies nothing, but still gets its advance below.
        for (int row = 0; row < h; ++row)
            for (int col = 0; col < w; ++col)
                pixels[static_cast<std::size_t>((y + row) * kAtlasSize + x + col)] =
                    g->bitmap.buffer[row * g->bitmap.pitch + col];
        Glyph& glyph = image.glyphs[static_cast<std::size_t>(c - FontAtlas::kFirst)];
        const float size = static_cast<float>(kAtlasSize);
        // BuildFieldAtlas multiplies u0 and v0 by the atlas size again to find the bitmap, so they
        // must be exact pixel corners over that same size.
        glyph.u0 = static_cast<float>(x) / size;
        glyph.v0 = static_cast<float>(y) / size;
        glyph.u1 = static_cast<float>(x + w) / size;
        glyph.v1 = static_cast<float>(y + h) / size;
        glyph.width = static_cast<float>(w);
        glyph.height = static_cast<float>(h);
        glyph.bearingX = static_cast<float>(g->bitmap_left);
        glyph.bearingY = static_cast<float>(g->bitmap_top);
        glyph.advance = static_cast<float>(g->advance.x) / 64.0f;
        x += w + 1;
        rowHeight = std::max(rowHeight, h);
    }
    // Released before the test of full, so both outcomes free the face, and the face goes before
    // the library that owns it.
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    if (full) {
        error.assign("the font ").append(path.string()).append(" does not fit the glyph atlas");
        return false;
    }
    return true;
}

bool LoadAtlasImage(AtlasImage& image, std::string& error) {
    const std::filesystem::path path = FontAtlas::FindFont();
    if (path.empty()) {
        error.assign("no font found: set HOOPSTACK_FONT to a .ttf file or install fonts-dejavu-core (looked for ");
        error.append(kKnownFonts[0]).append(" and others)");
        return false;
    }
    return RasteriseFont(path, image, error);
}

}  // namespace engine::render
