// Reads a PNG back for checks on what was drawn.
#pragma once

#include <png.h>

#include <algorithm>
#include <cmath>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <vector>

#include "engine/core/math.h"

namespace render_test {

// Decodes a PNG into 8-bit RGBA and lets tests sample and compare its colours. At and
// DistinctColours read the public buffer, so Load must have returned true first, or a caller must
// have filled width, height and rgba itself. Near compares colours as At returns them, in floats
// from 0 to 1.
struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;  // top row first

    bool Load(const std::filesystem::path& file) {
        png_image image;
        std::memset(&image, 0, sizeof image);
        // libpng's simplified API wants the struct zeroed and its version set before the first
        // call.
        image.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_file(&image, file.c_str())) return false;
        // Set between the two read calls: it makes libpng convert whatever the file holds to four
        // 8-bit channels, and PNG_IMAGE_SIZE below depends on it.
        image.format = PNG_FORMAT_RGBA;
        width = static_cast<int>(image.width);
        height = static_cast<int>(image.height);
        rgba.resize(PNG_IMAGE_SIZE(image));
        return png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr) != 0;
    }
    // (x, y) from the top-left, as image viewers count.
    engine::Color At(int x, int y) const {
        // There is no bounds check, so x and y must lie inside the picture. At a width of 270, (2,
        // 1) starts at byte (270 + 2) * 4 = 1088.
        const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4];
        return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
    }
    // Packs red, green and blue into one number per pixel, then sorts, as std::unique only drops
    // equal neighbours. Alpha is left out.
    std::size_t DistinctColours() const {
        std::vector<std::uint32_t> seen;
        for (std::size_t i = 0; i + 3 < rgba.size(); i += 4)
            seen.push_back(static_cast<std::uint32_t>(rgba[i]) << 16 | static_cast<std::uint32_t>(rgba[i + 1]) << 8 | rgba[i + 2]);
        std::sort(seen.begin(), seen.end());
        return static_cast<std::size_t>(std::unique(seen.begin(), seen.end()) - seen.begin());
    }
};

// Alpha is not compared. The default tolerance allows about 20 steps of 255 in each channel.
inline bool Near(engine::Color a, engine::Color b, float tolerance = 0.08f) {
    return std::fabs(a.r - b.r) <= tolerance && std::fabs(a.g - b.g) <= tolerance && std::fabs(a.b - b.b) <= tolerance;
}

}  // namespace render_test
