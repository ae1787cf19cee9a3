// The runner figure's pose, from the pose curves ("pose.leftArm", ...) of the clip its animator shows:
// the joints a clip names follow its curves, the others stay at rest. A looping clip is a stance
// (standing, running), which keeps a held ball at the chest, and so is a clip without pose curves; a
// clip that plays once is a move (shooting, falling, jumping), whose hands carry the ball where they go.
#pragma once

namespace engine {
class Animator;
}

// Degrees about the body's X axis (positive swings forward), plus a lean and a lift of the whole body.
struct CharacterPose {
    float leftArm = 0, rightArm = 0;
    float leftLeg = 0, rightLeg = 0;
    float lean = 0;  // degrees, positive forward
    float lift = 0;  // body heights above the ground
};

struct RunnerPose {
    CharacterPose joints;
    bool stance = true;  // a held ball stays at the chest
};

RunnerPose PoseOf(const engine::Animator& animator);
