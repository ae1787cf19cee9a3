// The primitive character's pose. A clip with pose curves ("pose.leftArm", ...) gives the joints it
// names, the others stay at rest. A clip without them falls back on a built-in pose picked from the
// animator's current state name and its normalised time: names are matched loosely ("Run", "run_loop",
// "FinaleJump"), so a controller need not use one fixed spelling; an unknown state stands idle.
#pragma once

#include <string_view>

namespace engine {
class Animator;
}

namespace engine::render {

enum class PoseKind { Idle, Run, Shoot, Throw, Fall, Jump };

// Degrees about the body's X axis (positive swings forward), plus a lean and a lift of the whole body.
struct CharacterPose {
    float leftArm = 0, rightArm = 0;
    float leftLeg = 0, rightLeg = 0;
    float lean = 0;  // degrees, positive forward
    float lift = 0;  // body heights above the ground
};

PoseKind PoseKindFor(std::string_view stateName);
CharacterPose PoseAt(PoseKind kind, float normalizedTime);
// The pose the animator shows now: its clip's pose curves, else the built-in pose of its state.
CharacterPose PoseOf(const Animator& animator);

}  // namespace engine::render
