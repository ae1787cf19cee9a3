// The road's models, each a handful of unit shapes in the model's frame: the object's position and
// rotation without its scale. The machine and the rack are drawn at the scale's size; the belt, the
// oil puddle and the barrier take their dimensions from it.
#pragma once

#include "game/art/model_kit.h"

void BuildVacuumMachine(const SizedModelInput& input, engine::render::PartSink& sink);
void BuildBelt(const SizedModelInput& input, engine::render::PartSink& sink);
void BuildRack(const SizedModelInput& input, engine::render::PartSink& sink);
void BuildOilPuddle(const SizedModelInput& input, engine::render::PartSink& sink);
void BuildBarrier(const SizedModelInput& input, engine::render::PartSink& sink);
