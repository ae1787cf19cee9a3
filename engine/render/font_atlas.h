// Printable ASCII as a one-channel texture. The desktop build rasterises a font file with FreeType when
// the renderer starts: $HOOPSTACK_FONT, then a list of fonts that Debian's font packages install. The
// browser build has the browser draw the same glyphs in its own bold sans-serif (DejaVu Sans where the
// machine has it) when the renderer starts (web_font_atlas.cpp), so nothing of a font is downloaded.
// Either way the glyphs' coverage then becomes a signed distance field (distance_field.h), which is what
// the GPU gets: edges stay sharp at any size and outlines and shadows come from the same texels.
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/gl.h"

namespace engine::render {

struct Glyph {
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // atlas coordinates
    float width = 0, height = 0;           // pixels at the atlas size
    float bearingX = 0, bearingY = 0;      // pen to the bitmap's left and top edges
    float advance = 0;
};

inline constexpr int kFirstGlyph = 32, kLastGlyph = 126;
using GlyphTable = std::array<Glyph, kLastGlyph - kFirstGlyph + 1>;

// The atlas before it goes to the GPU.
struct AtlasImage {
    // `size` rows of `size` coverage (or field) bytes, the row of v = 0 first.
    std::vector<unsigned char> pixels;
    int size = 0;
    GlyphTable glyphs{};
    float ascender = 0, descender = 0;
};

// The distance field atlas ready to go to the GPU, or why there is none. Making it needs no GL, so a
// start with a thread to spare makes it there while the window opens.
struct FontField {
    AtlasImage image;
    std::string error;  // empty when the field was made
};
FontField MakeFontField();

// How the atlas's glyphs lay out a line, in atlas pixels; all that text layout needs of a font, with or
// without a GPU.
class FontMetrics {
public:
    FontMetrics() = default;
    explicit FontMetrics(const AtlasImage& image)
        : _glyphs(image.glyphs), _ascender(image.ascender), _descender(image.descender) {}

    // Other characters draw as '?'.
    const Glyph& For(char c) const {
        const int code = static_cast<unsigned char>(c);
        return _glyphs[static_cast<std::size_t>((code >= kFirstGlyph && code <= kLastGlyph ? code : '?') - kFirstGlyph)];
    }
    float Ascender() const { return _ascender; }
    float Descender() const { return _descender; }  // negative
    // Width of a line.
    float Measure(std::string_view text) const {
        float width = 0;
        for (char c : text) width += For(c).advance;
        return width;
    }

private:
    GlyphTable _glyphs{};
    float _ascender = 0, _descender = 0;
};

class FontAtlas {
public:
    static constexpr int kFirst = kFirstGlyph, kLast = kLastGlyph;
    static constexpr int kPixelSize = 48;
    // The side of the coverage atlas, as rasterised or drawn (each glyph with a pixel round it).
    static constexpr int kCoverageSize = 512;
    // The side of the distance field atlas made from it, which the GPU gets.
    static constexpr int kAtlasSize = 1024;
    // Atlas pixels of distance the field holds each side of a glyph's edge: the widest outline plus
    // shadow softness a text can have, and the margin round each glyph's bitmap in the field atlas.
    static constexpr int kFieldSpread = 8;

    // The first font file that exists, or empty.
    static std::filesystem::path FindFont();
    // Makes the coverage atlas (LoadAtlasImage), its distance field, and uploads that; false with a
    // message naming the file (or what was looked for).
    bool Load(std::string& error);
    // Uploads a field made beforehand (MakeFontField); false with its message.
    bool Load(FontField field, std::string& error);
    ~FontAtlas();
    // Drops the texture's name without deleting it (its context is gone); Load makes a new one.
    void Forget() { _texture = 0; }

    bool Loaded() const { return _texture != 0; }
    GLuint Texture() const { return _texture; }
    const FontMetrics& Metrics() const { return _metrics; }
    const Glyph& For(char c) const { return _metrics.For(c); }
    float Ascender() const { return _metrics.Ascender(); }
    float Descender() const { return _metrics.Descender(); }
    float Measure(std::string_view text) const { return _metrics.Measure(text); }

private:
    void Upload(const AtlasImage& image);

    GLuint _texture = 0;
    FontMetrics _metrics;
};

// Rasterises `font` at kPixelSize with FreeType; false with a message naming the file.
bool RasteriseFont(const std::filesystem::path& font, AtlasImage& image, std::string& error);
// The build's coverage atlas: FindFont and RasteriseFont on the desktop, the browser's own drawing in the
// page.
bool LoadAtlasImage(AtlasImage& image, std::string& error);

}  // namespace engine::render
