/*
 * Turns an animator's state into joint angles for the figure. PoseOf is the entry: it reads the
 * clip's pose channels if there are any, else it passes the state name through PoseKindFor and the
 * normalised time to PoseAt. PoseAt is a pure function of kind and time, so nothing is kept
 * between frames.
 */
#include "engine/render/character_pose.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "engine/anim/anim.h"

namespace engine::render {
namespace {

constexpr float kTwoPi = 6.2831853f;

// Only `text` is lowered, so `word` must be given in lower case.
bool Contains(std::string_view text, std::string_view word) {
    auto it = std::search(text.begin(), text.end(), word.begin(), word.end(),
                          [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
    return it != text.end();
}

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

}  // namespace

PoseKind PoseKindFor(std::string_view name) {
    // Order matters: "FinaleThrow" is a throw even after a jump, "JumpFall" is a fall.
    if (Contains(name, "fall")) return PoseKind::Fall;
    if (Contains(name, "throw")) return PoseKind::Throw;
    // Tested before "jump", so "JumpShot" is a shot.
    if (Contains(name, "shoot") || Contains(name, "shot")) return PoseKind::Shoot;
    if (Contains(name, "jump")) return PoseKind::Jump;
    if (Contains(name, "run")) return PoseKind::Run;
    return PoseKind::Idle;
}

CharacterPose PoseAt(PoseKind kind, float t) {
    CharacterPose p;
    // The fraction of t makes idle and run loop: 2.25 gives 0.25. The other poses clamp t instead
    // and hold their last position.
    const float cycle = t - std::floor(t);
    switch (kind) {
        case PoseKind::Idle: {
            const float breathe = std::sin(cycle * kTwoPi);
            p.leftArm = p.rightArm = 4 * breathe;
            break;
        }
        case PoseKind::Run: {
            const float s = std::sin(cycle * kTwoPi);
            // Arms swing against the leg on their side: at a quarter cycle s is 1, so the left leg
            // is at 40 and the left arm at -35.
            p.leftLeg = 40 * s;
            p.rightLeg = -40 * s;
            p.leftArm = -35 * s;
            p.rightArm = 35 * s;
            p.lean = 10;
            // The absolute value lifts the body twice per cycle, once for each stride.
            p.lift = 0.04f * std::fabs(s);
            break;
        }
        case PoseKind::Shoot: {
            // Raise both arms, then release upward past the head.
            const float k = Clamp01(t);
            p.leftArm = p.rightArm = 150 + 30 * k;
            p.leftLeg = p.rightLeg = -10 * (1 - k);
            p.lift = 0.08f * std::sin(k * 3.14159f);
            break;
        }
        case PoseKind::Throw: {
            const float k = Clamp01(t);
            // The right arm comes down from 180 overhead to 40 at the end.
            p.rightArm = 180 - 140 * k;
            p.leftArm = 30;
            p.lean = 15 * k;
            break;
        }
        case PoseKind::Fall: {
            // Doubling t completes the fall halfway through the state.
            const float k = Clamp01(t * 2);
            p.lean = -70 * k;
            p.leftArm = p.rightArm = 120 * k;
            p.leftLeg = 20 * k;
            p.rightLeg = 35 * k;
            break;
        }
        case PoseKind::Jump: {
            const float k = Clamp01(t);
            p.leftArm = p.rightArm = 160;
            // The half sine tucks the legs to 50 at t = 0.5 and brings them back by the end.
            p.leftLeg = p.rightLeg = 50 * std::sin(k * 3.14159f);
            p.lift = 0.15f * std::sin(k * 3.14159f);
            break;
        }
    }
    return p;
}

CharacterPose PoseOf(const Animator& animator) {
    if (!animator.HasPose()) return PoseAt(PoseKindFor(animator.CurrentStateName()), animator.NormalizedTime());
    CharacterPose p;
    // Indexed by PoseChannel, so this order must follow the enum's.
    float* joints[kPoseChannelCount] = {&p.leftArm, &p.rightArm, &p.leftLeg, &p.rightLeg, &p.lean, &p.lift};
    for (std::size_t i = 0; i < kPoseChannelCount; ++i) animator.PoseValue(static_cast<PoseChannel>(i), *joints[i]);
    return p;
}

}  // namespace engine::render
