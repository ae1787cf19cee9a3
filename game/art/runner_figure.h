// The runner: a figure 1.8 units tall standing on its origin and facing +Z, built of unit shapes from
// a pose and dressed in a RunnerLook. While it holds the ball, a stance (standing, running) keeps both
// hands on the ball in front of the chest; a move carries the ball where its hands go (over the head
// to shoot).
#pragma once

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/graphics/model.h"
#include "game/art/looks.h"
#include "game/art/runner_pose.h"

struct FigureInput {
    CharacterPose pose;
    bool stance = true;
    bool holdingBall = false;
    float ballDiameter = 0.5f;
};

// The pose of a figure's object from the animator on it or above it; it holds the ball while one of
// its children has an enabled held-ball renderer, of that child's size.
FigureInput FigureFor(const engine::GameObject& figure);
void BuildFigure(const FigureInput& input, const RunnerLook& look, engine::render::PartSink& sink);
// Where the held ball's centre is drawn, in the figure's frame.
engine::Vector3 HeldBallCentre(const FigureInput& input);
// The hands' centres, in the figure's frame (left, right).
void HandPositions(const FigureInput& input, engine::Vector3& left, engine::Vector3& right);

inline constexpr float kFigureHeight = 1.8f;
