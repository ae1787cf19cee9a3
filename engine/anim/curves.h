// Keyframed curves of an animator clip, and the offsets they give the objects they animate.
//
// A curve animates one property of one object, named by its path from the animator's object ("" is
// the object itself, "Body/Lid" a descendant). Its keys come in rising time order; before the first key
// the curve holds the first value, after the last the last value. Each key's ease shapes the way from
// it to the next key.
//
// What a property does to its object, always over the pose the game gives it, so that the game's own
// moves go on underneath and nothing the game reads is changed:
//   position     added to the local position (parent's axes)
//   rotation     Euler degrees (Z, then X, then Y) turned after the local rotation, about the object's own
//                axes; keys are eased per angle, so 0 to 360 is one whole turn
//   scale        multiplies the local scale, axis by axis (1 is no change)
//   fieldOfView  degrees added to a camera's field of view
//   pose.NAME    a joint value of a drawn figure (see PoseChannel), which the figure's model reads while
//                the clip plays (a joint the clip names no curve for stays at rest)
// The offsets are drawn, not written into the scene: colliders, ray casts and game code see the pose
// the game set.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine {

enum class CurveEase : std::uint8_t {
    Linear,
    Smooth,  // slow out of a key and slow into the next (smoothstep)
    In,      // slow out of the key, fast into the next
    Out,     // fast out of the key, slow into the next
    Step,    // holds the key's value until the next key
};

enum class CurveProperty : std::uint8_t { Position, Rotation, Scale, FieldOfView, Pose };

// The character figure's joints, in degrees (limbs swing forward about the body's X axis, the lean tips
// the body forward) and the lift of the whole body above the ground in units.
enum class PoseChannel : std::uint8_t { LeftArm, RightArm, LeftLeg, RightLeg, Lean, Lift, kCount };
inline constexpr std::size_t kPoseChannelCount = static_cast<std::size_t>(PoseChannel::kCount);
inline constexpr std::array<std::string_view, kPoseChannelCount> kPoseChannelNames = {
    "leftArm", "rightArm", "leftLeg", "rightLeg", "lean", "lift"};

struct CurveKey {
    float time = 0;   // seconds into the clip
    Vector3 value;    // scalar properties use x
    CurveEase ease = CurveEase::Linear;
};

struct AnimationCurve {
    int target = 0;  // index into AnimatorController::curveTargets
    CurveProperty property = CurveProperty::Position;
    PoseChannel channel = PoseChannel::LeftArm;  // for CurveProperty::Pose
    std::vector<CurveKey> keys;                  // at least one, strictly rising times

    Vector3 Sample(float time) const;
};

// 0 at the key, 1 at the next; shaped by the key's ease.
float EaseCurve(CurveEase ease, float u);

// What the curves of the current clip give one object this frame.
struct AnimatedOffset {
    Vector3 position;
    Quaternion rotation;
    Vector3 scale = Vector3::One();
    float fieldOfView = 0;

    bool IsNone() const {
        return position == Vector3{} && rotation == Quaternion::Identity() && scale == Vector3::One() && fieldOfView == 0;
    }
    // Both offsets at once (two animators on one object): positions and angles add, scales multiply.
    void Combine(const AnimatedOffset& other);
};

}  // namespace engine
