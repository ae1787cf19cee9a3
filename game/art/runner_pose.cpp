/*
 * Turns the animator's current clip into a stance flag and joint values, settling the flag before
 * a clip without curves returns early.
 */
#include "game/art/runner_pose.h"

#include <cstddef>

#include "engine/anim/anim.h"

RunnerPose PoseOf(const engine::Animator& animator) {
    RunnerPose pose;
    const engine::AnimationClip* clip = animator.CurrentClip();
    // A clip without pose curves leaves the figure standing at rest.
    pose.stance = !clip || clip->loop || !animator.HasPose();
    if (!animator.HasPose()) return pose;
    CharacterPose& p = pose.joints;
    // The order must match engine::PoseChannel, because the loop casts its index to a channel:
    // channel 0 writes leftArm, channel 5 lift.
    float* joints[engine::kPoseChannelCount] = {&p.leftArm, &p.rightArm, &p.leftLeg, &p.rightLeg, &p.lean, &p.lift};
    for (std::size_t i = 0; i < engine::kPoseChannelCount; ++i)
        animator.PoseValue(static_cast<engine::PoseChannel>(i), *joints[i]);
    return pose;
}
