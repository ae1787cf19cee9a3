// Keyframed curves: sampling between and around keys, and what an animator's curves give the objects
// they animate, read the way the renderer reads them.
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "anim_fixture.h"
#include "engine/anim/anim.h"
#include "engine/core/content.h"
#include "tests/support/temp_dir.h"

namespace engine {
namespace {

// Keys are stored in the order given, and every list in these tests runs by rising time.
AnimationCurve Curve(std::initializer_list<CurveKey> keys) {
    AnimationCurve curve;
    curve.keys = keys;
    return curve;
}

struct SampleCase {
    const char* name;
    CurveEase ease;
    float time;
    float expected;
};

class CurveSampling : public ::testing::TestWithParam<SampleCase> {};

// Two keys, 10 at time 1 and 20 at time 3, the first carrying the case's ease.
TEST_P(CurveSampling, GivesTheEasedValueBetweenKeysAndHoldsTheEndsOutside) {
    const SampleCase& c = GetParam();
    // The first key's ease shapes the whole stretch up to the second. The last key names none,
    // since no segment follows it. Y mirrors X, so an ease applied to one axis alone would show.
    const AnimationCurve curve = Curve({{1, {10, -10, 0}, c.ease}, {3, {20, -20, 0}}});
    const Vector3 v = curve.Sample(c.time);
    EXPECT_NEAR(v.x, c.expected, 1e-4f);
    EXPECT_NEAR(v.y, -c.expected, 1e-4f) << "every axis follows the same ease";
}

// Time 1.5 is u = (1.5 - 1) / (3 - 1) = 0.25. In gives u^2 = 0.0625, so 10 + 10 * 0.0625 = 10.625;
// Out gives 1 - 0.75^2 = 0.4375, so 14.375. Step stays at 10 right up to the second key and reads
// 20 exactly on it.
INSTANTIATE_TEST_SUITE_P(
    Cases, CurveSampling,
    ::testing::Values(SampleCase{"linear_half", CurveEase::Linear, 2, 15}, SampleCase{"linear_quarter", CurveEase::Linear, 1.5f, 12.5f},
                      SampleCase{"smooth_quarter", CurveEase::Smooth, 1.5f, 11.5625f},  // 3u^2 - 2u^3 at u = 0.25
                      SampleCase{"smooth_half", CurveEase::Smooth, 2, 15},
                      SampleCase{"in_quarter", CurveEase::In, 1.5f, 10.625f}, SampleCase{"out_quarter", CurveEase::Out, 1.5f, 14.375f},
                      SampleCase{"step_holds", CurveEase::Step, 2.9f, 10},
                      SampleCase{"before_first_key", CurveEase::Linear, 0, 10}, SampleCase{"negative_time", CurveEase::Smooth, -5, 10},
                      SampleCase{"after_last_key", CurveEase::Linear, 9, 20}, SampleCase{"on_last_key", CurveEase::Step, 3, 20},
                      SampleCase{"on_first_key", CurveEase::Smooth, 1, 10}),
    [](const ::testing::TestParamInfo<SampleCase>& info) { return std::string(info.param.name); });

TEST(CurveSampling, ManyKeysPickTheirOwnSegmentAndOneKeyIsAConstant) {
    // The key times are uneven on purpose of the check: the last segment lasts two seconds, so
    // time 3 is its middle and 10 falling to 0 gives 5. Time 1.5 lies between two equal keys and
    // must stay flat.
    const AnimationCurve curve = Curve({{0, {0, 0, 0}}, {1, {10, 0, 0}}, {2, {10, 0, 0}}, {4, {0, 0, 0}}});
    EXPECT_FLOAT_EQ(curve.Sample(0.5f).x, 5);
    EXPECT_FLOAT_EQ(curve.Sample(1.5f).x, 10);
    EXPECT_FLOAT_EQ(curve.Sample(3).x, 5);
    const AnimationCurve single = Curve({{0.5f, {7, 8, 9}}});
    EXPECT_EQ(single.Sample(0), (Vector3{7, 8, 9}));
    EXPECT_EQ(single.Sample(2), (Vector3{7, 8, 9}));
}

// ---------------------------------------------------------------- animators with curves

constexpr const char* kCurves = R"({
  "defaultState": "Spin",
  "states": [
    {"name": "Spin", "clip": {"length": 1, "loop": true, "curves": [
      {"path": "Arm", "property": "rotation", "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [0, 360, 0]}]},
      {"property": "position", "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [0, 4, 0]}]},
      {"property": "fieldOfView", "keys": [{"time": 0, "value": -8}]},
      {"property": "pose.lean", "keys": [{"time": 0, "value": 0}, {"time": 1, "value": 20}]}]}},
    {"name": "Pulse", "clip": {"length": 0.5, "curves": [
      {"path": "Arm", "property": "scale", "keys": [{"time": 0, "value": [1, 1, 1]}, {"time": 0.5, "value": [2, 1, 1]}]}]}},
    {"name": "Plain", "clip": {"length": 1}},
    {"name": "Lost", "clip": {"length": 1, "curves": [
      {"path": "Nowhere", "property": "position", "keys": [{"time": 0, "value": [1, 0, 0]}]}]}}
  ],
  "transitions": [{"from": "Any", "to": "Pulse", "trigger": "Pulse"}, {"from": "Any", "to": "Plain", "trigger": "Plain"},
                  {"from": "Any", "to": "Lost", "trigger": "Lost"}]
})";

// A hero with an Arm child, animated by the controller above, which starts in Spin. The content
// directory is process-wide state, so the fixture swaps it for a temporary one and puts the old
// one back at the end.
class AnimatorCurves : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    AnimatorCurves() : _previousContent(ContentDir()) {
        // The file has to exist and the content directory has to point at it before the controller
        // is named. The name leaves out the "anim" folder.
        _dir.Write("anim/curves.json", kCurves);
        SetContentDir(_dir.Path());
        animator = &hero.AddComponent<Animator>();
        animator->Controller("curves.json");
    }
    ~AnimatorCurves() override {
        SetContentDir(_previousContent);
    }

    void Run(int frames) {
        for (int i = 0; i < frames; ++i) world.Frame(kFrame);
    }
    // Null means either that the world has no offsets at all or that nothing animates this object.
    // The tests ask again after running frames rather than keep the pointer.
    const AnimatedOffset* OffsetOf(const GameObject& object) const {
        const AnimatedOffsets* offsets = AnimatedOffsetsOf(world);
        return offsets ? offsets->Find(object.GetTransform()) : nullptr;
    }

private:
    // Declared first so that it holds the old directory before the constructor body replaces it.
    std::filesystem::path _previousContent;
    test_support::TempDir _dir{"hoopstack-curves"};

protected:
    // Declaration order matters here: the log exists before the world and outlives it, and hero
    // must be bound before arm, whose initializer uses the hero's transform.
    test_support::LogCapture log;
    World world;
    GameObject& hero = world.CreateGameObject("Hero");
    GameObject& arm = world.CreateGameObject("Arm", &hero.GetTransform());
    Animator* animator = nullptr;
};

TEST_F(AnimatorCurves, ALoopWrapsItsCurvesAndTheSceneKeepsTheGamesPose) {
    ASSERT_NE(animator->ControllerData(), nullptr) << (log.lines.empty() ? "" : log.lines.back());
    // A position of the game's own, away from zero, so that a curve written into the transform
    // would be noticed below.
    hero.GetTransform().LocalPosition({1, 2, 3});
    Run(75);  // 1.25 s: a quarter into the second pass
    const AnimatedOffset* self = OffsetOf(hero);
    const AnimatedOffset* child = OffsetOf(arm);
    ASSERT_NE(self, nullptr);
    ASSERT_NE(child, nullptr);
    EXPECT_NEAR(self->position.y, 1, 1e-3f) << "a quarter of the way to 4";
    EXPECT_FLOAT_EQ(self->fieldOfView, -8);
    // Keys of 0 and 360 degrees are the same orientation, so blending between them as quaternions
    // would never turn the arm. The angles themselves have to be sampled: a quarter of 360 is 90
    // degrees, which carries forward onto +X.
    const Vector3 turned = child->rotation * Vector3::Forward();
    EXPECT_NEAR(turned.x, 1, 1e-3f) << "a quarter turn about Y";
    float lean = 0;
    ASSERT_TRUE(animator->PoseValue(PoseChannel::Lean, lean));
    EXPECT_NEAR(lean, 5, 1e-2f);
    // This local hides the fixture's arm, hence the this-> further down.
    float arm = 0;
    EXPECT_FALSE(animator->PoseValue(PoseChannel::LeftArm, arm)) << "a joint without a curve";
    EXPECT_EQ(hero.GetTransform().LocalPosition(), (Vector3{1, 2, 3})) << "offsets are drawn, not written";
    EXPECT_EQ(this->arm.GetTransform().LocalRotation(), Quaternion::Identity());
}

TEST_F(AnimatorCurves, AClipThatEndsHoldsItsLastValuesAndAStateWithoutCurvesGivesNone) {
    Run(1);
    animator->SetTrigger("Pulse");
    Run(15);  // a quarter second into the half-second pulse
    ASSERT_NE(OffsetOf(arm), nullptr);
    // Fifteen frames are 0.25 s, half of the clip, so 1 growing to 2 reads 1.5. One frame is worth
    // about 0.033 of scale, so the tolerance would not forgive a transition that came a frame
    // early or late.
    EXPECT_NEAR(OffsetOf(arm)->scale.x, 1.5f, 0.02f);
    EXPECT_EQ(OffsetOf(hero), nullptr) << "the pulse does not animate its own object";
    EXPECT_FALSE(animator->HasPose());
    // 75 frames in all, or 1.25 s in a 0.5 s clip. If the clip wrapped, it would be halfway
    // through its third pass and read 1.5 instead of 2.
    Run(60);
    ASSERT_NE(OffsetOf(arm), nullptr);
    EXPECT_FLOAT_EQ(OffsetOf(arm)->scale.x, 2) << "held past the end";
    animator->SetTrigger("Plain");
    Run(1);
    EXPECT_EQ(OffsetOf(arm), nullptr);
    EXPECT_TRUE(AnimatedOffsetsOf(world)->Empty());
}

TEST_F(AnimatorCurves, AFrozenAnimatorKeepsItsOffsetsAndAnInactiveObjectShowsNone) {
    Run(30);
    ASSERT_NE(OffsetOf(hero), nullptr);
    // About 2 after half a second. Had the clock kept running, the 20 frames that follow would
    // bring it to about 3.3.
    const float frozen = OffsetOf(hero)->position.y;
    animator->Enabled(false);
    Run(20);
    ASSERT_NE(OffsetOf(hero), nullptr);
    EXPECT_FLOAT_EQ(OffsetOf(hero)->position.y, frozen);
    // Enabled again first, so that the missing offsets below come from the inactive object and not
    // from the animator's own switch. The arm loses its offset too, as the hero's animator
    // supplies it.
    animator->Enabled(true);
    hero.SetActive(false);
    Run(1);
    EXPECT_EQ(OffsetOf(hero), nullptr);
    EXPECT_EQ(OffsetOf(arm), nullptr);
}

// Reads the world's offsets late in the frame, before the frame's destroys take effect.
class LateReader final : public Component {
protected:
    // Asking is what gathers the offsets, so this call fixes the frame's entries while an object
    // being destroyed is still there.
    void LateUpdate() override { empty = AnimatedOffsetsOf(GetWorld())->Empty(); }

public:
    // Starts as true, so a false seen by the test also proves that LateUpdate ran.
    bool empty = true;
};

TEST_F(AnimatorCurves, AGoneTargetIsNotFoundAndAPathToNothingIsLoggedOnce) {
    Run(2);
    ASSERT_NE(OffsetOf(arm), nullptr);
    const AnimatedOffsets* offsets = AnimatedOffsetsOf(world);
    auto gone = [&] {
        int n = 0;
        // The handle stops giving the target once the object is destroyed. The target pointer is
        // only compared, never followed, since it may dangle.
        for (const AnimatedOffsetEntry& entry : offsets->Entries()) n += entry.alive.Get() != entry.target;
        return n;
    };
    // Same name and parent as the first arm, so both answer to the path "Arm".
    GameObject& second = world.CreateGameObject("Arm", &hero.GetTransform());
    LateReader& reader = world.CreateGameObject("Reader").AddComponent<LateReader>();
    world.Destroy(arm);
    world.Frame(kFrame);
    EXPECT_FALSE(reader.empty);
    EXPECT_EQ(gone(), 1) << "gathered before the destroy took effect, and known as gone";
    EXPECT_EQ(OffsetOf(second), nullptr) << "another object on the path is not bound while the first lived";
    // With the reader off, nothing asks for offsets in the middle of the frame any more.
    reader.Enabled(false);
    world.Frame(kFrame);
    EXPECT_EQ(gone(), 0);
    EXPECT_NE(OffsetOf(second), nullptr) << "the path is looked up again once its object is gone";
    world.Destroy(second);
    world.Frame(kFrame);
    EXPECT_EQ(gone(), 0) << "gathered when read, after the destroy";
    EXPECT_NE(OffsetOf(hero), nullptr);
    animator->SetTrigger("Lost");
    // The unknown path stays in play for ten frames, yet one line is logged, not one per frame.
    Run(10);
    EXPECT_EQ(log.Count("curves animate no object at path \"Nowhere\""), 1);
}

}  // namespace
}  // namespace engine
