// A text is drawn in up to three layers, bottom first, each over the whole text before the next: its
// soft shadow, its outline, then its letters. Layer by layer, no letter's outline covers the letter
// beside it. Each layer is the glyphs' distance field read at another threshold (shaders.h, kGlyph).
#pragma once

#include "engine/core/math.h"
#include "engine/render/font_atlas.h"
#include "engine/render/sprite_batch.h"
#include "engine/ui/ui.h"

namespace engine::render {

struct GlyphLayer {
    Color color;
    float grow = 0;       // atlas pixels the letter grows by
    float softness = 0;   // atlas pixels its edge blurs over (0: one screen pixel of antialiasing)
    Vector2 shift{0, 0};  // atlas pixels along the glyph's own axes (Y up)
};

struct TextLayers {
    GlyphLayer layer[3];
    int count = 0;
};

// The layers of a text of `color` with `effects`, whose size is `unit` atlas pixels (a HUD text's font
// size is FontAtlas::kPixelSize, a 3D text's line height the font's). Outline and softness are kept
// within the field's spread; the text's own alpha fades its outline and shadow with it.
TextLayers LayersOf(Color color, const TextEffects& effects, float unit);

// One glyph of one layer: `corners` frame the glyph's visible bitmap (as the layouts give them,
// counter-clockwise from bottom-left); the quad drawn reaches the field's margin beyond them.
void QueueGlyph(SpriteBatch& batch, const Vector3 corners[4], const Glyph& glyph, const GlyphLayer& layer);

}  // namespace engine::render
