// Glyph coverage turned into a signed distance field, so that one small atlas draws text with a crisp
// edge at any size, and an outline or a soft shadow is only another threshold of the same texel.
//
// A field texel holds 0.5 on the glyph's edge, rising by 1 / (2 * kFieldSpread) per atlas pixel inside
// and falling as much outside, clamped to 0..1: the shader reads kFieldSpread pixels of distance either
// side of the edge.
#pragma once

#include <string>
#include <vector>

#include "engine/render/font_atlas.h"

namespace engine::render {

// Coverage bytes (`width` x `height`, row by row) to field bytes of the same size. Partly covered
// pixels place the edge inside their pixel, so the field is as exact as the antialiased coverage. The
// image's outermost ring of pixels is not worked out (it reads as far from the edge, inside or outside
// as its own coverage says): give the glyph an empty margin, as the atlas's cells have.
void CoverageToDistanceField(const unsigned char* coverage, int width, int height, float spread,
                             std::vector<unsigned char>& field);

// A coverage atlas (as RasteriseFont and the browser draw it) to a field atlas of the same glyphs,
// each glyph's cell grown by kFieldSpread pixels on every side so its field has room. The glyphs' u/v
// still frame their visible bitmap; their metrics are unchanged. False when the glyphs do not fit.
bool BuildFieldAtlas(const AtlasImage& coverage, AtlasImage& field, std::string& error);

}  // namespace engine::render
