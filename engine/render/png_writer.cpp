/*
 * Writes 8-bit RGBA pixels to a PNG through libpng's simplified API.
 */
#include <png.h>

#include <cstring>

#include "engine/render/render.h"

namespace engine {

bool WritePng(const std::filesystem::path& file, int width, int height, const std::vector<std::uint8_t>& rgba,
              std::string& error) {
    // libpng never learns the vector's length, so a short one would be overread; 2 x 3 pixels need
    // exactly 24 bytes. Widening before multiplying avoids int overflow.
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
        return error = "cannot write " + file.string() + ": the picture's size does not match its pixels", false;
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    // Stride 0 means tightly packed rows, top first.
    if (!png_image_write_to_file(&image, file.c_str(), 0, rgba.data(), 0, nullptr)) {
        error = "cannot write " + file.string() + ": " + image.message;
        png_image_free(&image);
        return false;
    }
    return true;
}

}  // namespace engine
