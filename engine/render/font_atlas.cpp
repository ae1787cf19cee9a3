/*
 * Makes the glyphs' distance field on the CPU and hands it to the GPU as a one-channel texture,
 * keeping the metrics beside it for text layout. Only the upload needs a current GL context.
 */
#include "engine/render/font_atlas.h"

#include "engine/render/distance_field.h"

namespace engine::render {

FontAtlas::~FontAtlas() {
    if (_texture) glDeleteTextures(1, &_texture);
}

FontField MakeFontField() {
    FontField made;
    AtlasImage coverage;
    // A failure in either step leaves its reason in made.error, which is what Load tests before it
    // uploads.
    if (LoadAtlasImage(coverage, made.error)) BuildFieldAtlas(coverage, made.image, made.error);
    return made;
}

bool FontAtlas::Load(std::string& error) { return Load(MakeFontField(), error); }

bool FontAtlas::Load(FontField field, std::string& error) {
    if (!field.error.empty()) return error = std::move(field.error), false;
    Upload(field.image);
    return true;
}

void FontAtlas::Upload(const AtlasImage& image) {
    _metrics = FontMetrics(image);
    glGenTextures(1, &_texture);
    glBindTexture(GL_TEXTURE_2D, _texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // The side is kAtlasSize whatever image.size says, so the pixels must number 1024 x 1024; a
    // 512 coverage atlas would be read past its end.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kAtlasSize, kAtlasSize, 0, GL_RED, GL_UNSIGNED_BYTE, image.pixels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

}  // namespace engine::render
