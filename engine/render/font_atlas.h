// Printable ASCII rasterised once by FreeType into a one-channel texture. The font file is looked up at
// run time: $HOOPSTACK_FONT, then a list of fonts that Debian's font packages install.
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

class FontAtlas {
public:
    static constexpr int kFirst = 32, kLast = 126;
    static constexpr int kPixelSize = 48;
    static constexpr int kAtlasSize = 512;

    // The first font file that exists, or empty.
    static std::filesystem::path FindFont();
    // Rasterises and uploads; false with a message naming the file (or what was looked for).
    bool Load(std::string& error);
    ~FontAtlas();

    bool Loaded() const { return _texture != 0; }
    GLuint Texture() const { return _texture; }
    // Other characters draw as '?'.
    const Glyph& For(char c) const;
    float Ascender() const { return _ascender; }
    float Descender() const { return _descender; }  // negative
    // Width of a line in atlas pixels.
    float Measure(std::string_view text) const;

private:
    GLuint _texture = 0;
    std::array<Glyph, kLast - kFirst + 1> _glyphs{};
    float _ascender = 0, _descender = 0;
};

}  // namespace engine::render
