#include "game/art/runner_figure.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>

#include "engine/anim/anim.h"
#include "engine/core/transform.h"
#include "engine/graphics/graphics.h"
#include "game/art/game_models.h"

using engine::Color;
using engine::Quaternion;
using engine::Vector3;
using engine::render::BoxAt;
using engine::render::Mat4;
using engine::render::PartSink;
using engine::render::SphereAt;
using engine::render::UnitShape;

// Named, not anonymous: unity builds put these files beside others with helpers of the same names.
namespace figure_parts {

constexpr Color kSkin{0.96f, 0.76f, 0.6f, 1};
constexpr Color kShoe{0.95f, 0.95f, 0.95f, 1};
constexpr Color kTrim{1, 1, 1, 1};

constexpr float kShoulderX = 0.3f, kShoulderY = 1.45f, kArm = 0.6f, kHipX = 0.12f, kHipY = 0.92f, kLeg = 0.86f;

// The pose as drawn: a held ball keeps both hands on it.
struct Arms {
    float left, right;          // degrees forward
    float leftRoll, rightRoll;  // degrees about Z, positive turns the hand towards +X
};

// In a stance (running or standing), the ball is held at the chest a little to the right, high enough to show over
// the shoulder from behind, with both straight arms reaching its sides; nothing reaches past 0.4 of the
// body's middle, inside the runner's lane.
bool HoldsAtChest(const FigureInput& in) { return in.holdingBall && in.stance; }

Vector3 ChestHold(const FigureInput& in) {
    const float r = in.ballDiameter * 0.5f;
    return {0.31f - r, 1.2f, 0.27f + r};
}

// The angles that point an arm from its shoulder at `target` (body frame).
void Aim(Vector3 shoulder, Vector3 target, float& degrees, float& roll) {
    const Vector3 v = (target - shoulder).Normalized();
    roll = std::asin(std::clamp(v.x, -1.0f, 1.0f)) * 57.29578f;
    degrees = std::atan2(v.z, -v.y) * 57.29578f;
}

Arms ArmsFor(const FigureInput& in) {
    Arms a{in.pose.leftArm, in.pose.rightArm, -4, 4};
    if (!in.holdingBall) return a;
    const float r = in.ballDiameter * 0.5f + 0.02f;
    if (HoldsAtChest(in)) {
        const Vector3 c = ChestHold(in);
        Aim({-kShoulderX, kShoulderY, 0}, c - Vector3{r, 0, 0}, a.left, a.leftRoll);
        Aim({kShoulderX, kShoulderY, 0}, c + Vector3{r, 0, 0}, a.right, a.rightRoll);
        return a;
    }
    if (std::fabs(a.left - a.right) < 30) {
        // Both hands on the ball's sides.
        const float roll = std::asin(std::clamp((kShoulderX - r) / kArm, -1.0f, 1.0f)) * 57.29578f;
        a.leftRoll = roll;
        a.rightRoll = -roll;
    }
    return a;
}

Mat4 BodyFrame(const CharacterPose& pose) {
    return Mat4::Translation({0, pose.lift + 0.9f, 0}) * Mat4::Rotation(Quaternion::Euler(pose.lean, 0, 0)) *
           Mat4::Translation({0, -0.9f, 0});
}

Quaternion LimbTurn(float degrees, float roll) { return Quaternion::Euler(-degrees, 0, roll); }

// A limb hanging from `joint`, swung `degrees` forward about X after `roll` about Z.
Mat4 Limb(Vector3 joint, float degrees, float roll, float length, float thickness) {
    return Mat4::Translation(joint) * Mat4::Rotation(LimbTurn(degrees, roll)) * Mat4::Translation({0, -length * 0.5f, 0}) *
           Mat4::Scale({thickness, length * 0.5f, thickness});
}

Vector3 LimbEnd(Vector3 joint, float degrees, float roll, float length) {
    return joint + LimbTurn(degrees, roll) * Vector3{0, -length, 0};
}

void Add(PartSink& sink, const Mat4& m, UnitShape shape, Color c) { sink.Add({m, shape, c}); }


void Hands(const FigureInput& in, Vector3& left, Vector3& right) {
    const Arms a = ArmsFor(in);
    const Mat4 body = BodyFrame(in.pose);
    left = body.TransformPoint(LimbEnd({-kShoulderX, kShoulderY, 0}, a.left, a.leftRoll, kArm));
    right = body.TransformPoint(LimbEnd({kShoulderX, kShoulderY, 0}, a.right, a.rightRoll, kArm));
}

Vector3 BallCentre(const FigureInput& in) {
    if (HoldsAtChest(in)) return BodyFrame(in.pose).TransformPoint(ChestHold(in));
    const Arms a = ArmsFor(in);
    Vector3 left, right;
    Hands(in, left, right);
    if (std::fabs(a.left - a.right) < 30) return (left + right) * 0.5f;
    // One hand throws: the ball rides on its palm, a ball's radius on along the arm.
    const Vector3 along = LimbTurn(a.right, a.rightRoll) * Vector3{0, -1, 0};
    const Mat4 body = BodyFrame(in.pose);
    return right + (body.TransformPoint(along) - body.TransformPoint({})) * (in.ballDiameter * 0.5f);
}

// The shirt's number on its back patch, in seven-segment digits of the shirt's colour standing a little
// proud of the patch; two digits side by side, the tens on the left seen from behind (towards -X).
void Number(const Mat4& body, int number, Color color, PartSink& sink) {
    if (number <= 0 || number > 99) return;
    // Segments a (top), b (top right), c (bottom right), d (bottom), e (bottom left), f (top left), g (middle).
    constexpr unsigned char kDigits[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
    constexpr float kCellWidth = 0.05f, kCellHeight = 0.12f, kStroke = 0.014f, kGap = 0.016f;
    constexpr float kCentreY = 1.24f, kFront = -0.147f, kDepth = 0.004f;
    const int digits[2] = {number / 10, number % 10};
    const int first = number < 10 ? 1 : 0;
    const float halfSpan = (2 - first) * (kCellWidth + kGap) * 0.5f - kGap * 0.5f;
    for (int i = first; i < 2; ++i) {
        const float x = -halfSpan + kCellWidth * 0.5f + static_cast<float>(i - first) * (kCellWidth + kGap);
        const float w = kCellWidth * 0.5f, h = kCellHeight * 0.5f;
        const struct {
            float x, y, width, height;
        } segments[7] = {{0, h, kCellWidth, kStroke},      {w, h * 0.5f, kStroke, h},   {w, -h * 0.5f, kStroke, h},
                         {0, -h, kCellWidth, kStroke},     {-w, -h * 0.5f, kStroke, h}, {-w, h * 0.5f, kStroke, h},
                         {0, 0, kCellWidth, kStroke}};
        for (int k = 0; k < 7; ++k) {
            if (!(kDigits[digits[i]] >> k & 1)) continue;
            const auto& g = segments[k];
            Add(sink, body * BoxAt({x + g.x, kCentreY + g.y, kFront}, {g.width, g.height, kDepth}), UnitShape::Box, color);
        }
    }
}

void Build(const FigureInput& in, const RunnerLook& look, PartSink& sink) {
    const Color shirt = look.shirt, shorts = look.shorts;
    const CharacterPose& p = in.pose;
    const Arms a = ArmsFor(in);
    const Mat4 body = BodyFrame(p);
    for (const auto& [x, degrees] : {std::pair{-kHipX, p.leftLeg}, std::pair{kHipX, p.rightLeg}}) {
        const Vector3 hip{x, kHipY, 0};
        Add(sink, body * Limb(hip, degrees, 0, kLeg, 0.17f), UnitShape::Capsule, shorts);
        const Vector3 foot = LimbEnd(hip, degrees, 0, kLeg - 0.04f);
        Add(sink, body * Mat4::Translation(foot) * Mat4::Rotation(LimbTurn(degrees, 0)) *
                      BoxAt({0, 0, 0.06f}, {0.15f, 0.09f, 0.28f}),
            UnitShape::Box, kShoe);
    }
    Add(sink, body * BoxAt({0, 0.96f, 0}, {0.4f, 0.24f, 0.25f}), UnitShape::Box, shorts);
    Add(sink, body * Mat4::Translation({0, 1.2f, 0}) * Mat4::Scale({0.44f, 0.3f, 0.27f}), UnitShape::Capsule, shirt);
    // Shoulders: a bar across the top of the chest, so the figure reads broad from behind.
    Add(sink, body * Mat4::Translation({0, kShoulderY - 0.02f, 0}) * Mat4::Rotation(Quaternion::Euler(0, 0, 90)) *
                  Mat4::Scale({0.2f, 0.3f, 0.2f}),
        UnitShape::Capsule, shirt);
    // The number patch on the back, the side the camera sees.
    Add(sink, body * BoxAt({0, 1.24f, -0.135f}, {0.16f, 0.2f, 0.02f}), UnitShape::Box, kTrim);
    Number(body, look.number, shirt, sink);
    Add(sink, body * Mat4::Translation({0, 1.57f, 0}) * Mat4::Scale({0.11f, 0.06f, 0.11f}), UnitShape::Cylinder, kSkin);
    Add(sink, body * SphereAt({0, 1.71f, 0.01f}, 0.28f), UnitShape::Sphere, kSkin);
    Add(sink, body * SphereAt({0, 1.745f, -0.025f}, 0.285f), UnitShape::Sphere, look.hair);
    for (const auto& [x, degrees, roll] : {std::tuple{-kShoulderX, a.left, a.leftRoll}, std::tuple{kShoulderX, a.right, a.rightRoll}}) {
        const Vector3 shoulder{x, kShoulderY, 0};
        Add(sink, body * Limb(shoulder, degrees, roll, kArm - 0.04f, 0.11f), UnitShape::Capsule, kSkin);
        // A hand is a few pixels across: a box turned with its arm costs a hundredth of a sphere.
        Add(sink, body * Mat4::Translation(LimbEnd(shoulder, degrees, roll, kArm - 0.04f)) *
                      Mat4::Rotation(LimbTurn(degrees, roll)) * BoxAt({}, {0.1f, 0.12f, 0.1f}),
            UnitShape::Box, kSkin);
    }
}

}  // namespace figure_parts

FigureInput FigureFor(const engine::GameObject& figure) {
    FigureInput input;
    if (const auto* animator = figure.GetComponentInParent<engine::Animator>(); animator && animator->ControllerData()) {
        const RunnerPose pose = PoseOf(*animator);
        input.pose = pose.joints;
        input.stance = pose.stance;
    }
    const engine::MeshShape heldBall = GameShape(GameModel::HeldBall);
    for (const engine::Transform* child : figure.GetTransform().Children()) {
        const engine::GameObject& object = child->GetGameObject();
        if (!object.ActiveInHierarchy()) continue;
        const auto* ball = object.GetComponent<engine::MeshRenderer>();
        if (ball && ball->IsActiveAndEnabled() && ball->Shape() == heldBall) {
            input.holdingBall = true;
            input.ballDiameter = child->LossyScale().x / std::max(figure.GetTransform().LossyScale().x, 1e-6f);
            break;
        }
    }
    return input;
}

void HandPositions(const FigureInput& input, Vector3& left, Vector3& right) { figure_parts::Hands(input, left, right); }
Vector3 HeldBallCentre(const FigureInput& input) { return figure_parts::BallCentre(input); }
void BuildFigure(const FigureInput& input, const RunnerLook& look, PartSink& sink) { figure_parts::Build(input, look, sink); }

