// The runner: a figure 1.8 units tall standing on its origin and facing +Z, built of unit shapes from
// a pose. While it holds the ball, running and standing keep both hands on the ball in front of the
// chest; the other poses carry the ball where their hands go (over the head to shoot).
#pragma once

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/render/character_pose.h"
#include "engine/render/models.h"

namespace engine::render {

struct FigureInput {
    CharacterPose pose;
    PoseKind kind = PoseKind::Idle;
    bool holdingBall = false;
    float ballDiameter = 0.5f;
};

// The pose of a figure's object from the animator on it or above it (its clip's pose curves, else the
// built-in pose of its state, whose name also tells running and standing from the rest); it holds the
// ball while one of its children has an enabled HeldBall renderer, of that child's size.
FigureInput FigureFor(const GameObject& figure);
void BuildFigure(const FigureInput& input, Color shirt, PartSink& sink);
// Where the held ball's centre is drawn, in the figure's frame.
Vector3 HeldBallCentre(const FigureInput& input);
// The hands' centres, in the figure's frame (left, right).
void HandPositions(const FigureInput& input, Vector3& left, Vector3& right);

inline constexpr float kFigureHeight = 1.8f;

}  // namespace engine::render
