// The basket's models, each a handful of unit shapes in the model's frame: the object's position and
// rotation without its scale. The rim and the net are drawn at the scale's size (a uniform scale grows
// them); the board and the pole take their dimensions from it. Builders only describe parts, so tests
// measure exactly what the renderer draws.
#pragma once

#include "game/art/model_kit.h"

void BuildHoop(const SizedModelInput& input, engine::render::PartSink& sink);
void BuildNet(const SizedModelInput& input, engine::render::PartSink& sink);
void BuildBackboard(const SizedModelInput& input, engine::render::PartSink& sink);
void BuildBasketPole(const SizedModelInput& input, engine::render::PartSink& sink);

// The rim's ring: outer diameter at scale 1 (the unit ring's).
inline constexpr float kHoopDiameter = 1.0f;
// How far the net hangs below its rim at rest, and its rim and bottom radius (scale 1).
inline constexpr float kNetDepth = 0.75f, kNetTopRadius = 0.44f, kNetBottomRadius = 0.27f;
