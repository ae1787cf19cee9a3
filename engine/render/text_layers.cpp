#include "engine/render/text_layers.h"

#include <algorithm>

#include "engine/render/shaders.h"

namespace engine::render {
namespace {

// Half a pixel of the field is left for the antialiasing past a layer's softest edge.
constexpr float kReach = static_cast<float>(FontAtlas::kFieldSpread) - 1.5f;
constexpr float kClear = 0.004f;  // alpha below which a layer is left out (the shader discards it too)

Color Faded(Color c, float alpha) { return {c.r, c.g, c.b, c.a * alpha}; }

}  // namespace

TextLayers LayersOf(Color color, const TextEffects& effects, float unit) {
    TextLayers out;
    const float outline = std::clamp(effects.outlineWidth * unit, 0.0f, kReach);
    const float softness = std::clamp(effects.shadowSoftness * unit, 0.0f, kReach - outline);
    const bool outlined = outline > 0 && effects.outlineColor.a > kClear;
    if (effects.shadowColor.a * color.a > kClear)
        out.layer[out.count++] = {Faded(effects.shadowColor, color.a), outlined ? outline : 0, softness,
                                  effects.shadowOffset * unit};
    if (outlined) out.layer[out.count++] = {Faded(effects.outlineColor, color.a), outline, 0, {0, 0}};
    out.layer[out.count++] = {color, 0, 0, {0, 0}};
    return out;
}

void QueueGlyph(SpriteBatch& batch, const Vector3 corners[4], const Glyph& glyph, const GlyphLayer& layer) {
    if (glyph.width <= 0 || glyph.height <= 0) return;
    constexpr float pad = static_cast<float>(FontAtlas::kFieldSpread);
    // One atlas pixel along the glyph's sides, wherever the layout put it (screen or world).
    const Vector3 x = (corners[1] - corners[0]) * (1.0f / glyph.width);
    const Vector3 y = (corners[3] - corners[0]) * (1.0f / glyph.height);
    // Each corner moves out along both sides (left or right, down or up), then the whole quad by the shift.
    constexpr float out[4][2] = {{-pad, -pad}, {pad, -pad}, {pad, pad}, {-pad, pad}};
    Vector3 grown[4];
    for (int i = 0; i < 4; ++i) grown[i] = corners[i] + x * (out[i][0] + layer.shift.x) + y * (out[i][1] + layer.shift.y);
    constexpr float texel = pad / static_cast<float>(FontAtlas::kAtlasSize);
    batch.Quad(grown, glyph.u0 - texel, glyph.v0 - texel, glyph.u1 + texel, glyph.v1 + texel, layer.color, kGlyph,
               {layer.grow, layer.softness, 0, 0});
}

}  // namespace engine::render
