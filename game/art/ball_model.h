// The basketball as drawn: a sphere in the shown ball look (looks.h), on the surface kind of its pattern.
#pragma once

#include "engine/graphics/graphics.h"
#include "engine/graphics/model.h"
#include "game/art/looks.h"

// Registers one surface kind per BallPattern (again: the same kinds).
void RegisterBallSurfaces();
// The part of a ball of this tint (a white material takes the look's base colour) at `model`.
engine::render::ModelPart BallPart(const engine::render::Mat4& model, engine::Color tint, const BallLook& look);
