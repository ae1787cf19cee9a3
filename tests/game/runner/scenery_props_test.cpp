/*
 * Runs four small scenery components in worlds built from JSON text: a sine swing, an animation
 * started at a random point, a timed removal, and a watcher that clears away finished particle
 * effects. Random values are checked either by their range or by seeding a second generator alike
 * and drawing in the same order. Timed behaviour is checked on both sides of the expected moment,
 * by advancing frames to just before it and then past it. Objects that may vanish are held through
 * Ref, which tests false once they are destroyed.
 */
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/anim/anim.h"
#include "engine/core/content.h"
#include "engine/core/random.h"
#include "engine/fx/fx.h"
#include "game/runner/bounce_object.h"
#include "game/runner/destroy.h"
#include "game/runner/particle_shruken.h"
#include "game/runner/random_jumper.h"
#include "scenery_world.h"
#include "tests/support/temp_dir.h"

namespace {

using scenery_test::SceneryWorld;

// ---------------------------------------------------------------- BounceObject

std::string Bouncer(const std::string& name, const std::string& fields) {
    // The parent sits at x = 10 so that local and world positions differ. A swing worked out in
    // world space would start from x = 11 and not from the 1 that the tests expect.
    return R"({"name": "Shelf", "transform": {"position": [10, 0, 0]}, "children": [
               {"name": ")" + name + R"(", "transform": {"position": [1, 2, 3]},
                "components": [{"type": "BounceObject")" + fields + "}]}]}";
}

// The expected local position, restated from the component's own fields. For start (1, 2, 3),
// vector (0, 1, 1) and range 1.5, a sine of 1 gives (1, 3.5, 4.5).
engine::Vector3 SwingAt(const BounceObject& b, float time) {
    return b.startPosition + b.MoveVector * (b.MoveRange * std::sin((time + b.startOffset) * b.MoveSpeed));
}

TEST_F(SceneryWorld, BouncersSwingAroundTheirStartEachWithItsOwnPhase) {
    LoadObjects(Bouncer("A", R"(, "MoveVector": [0, 1, 1], "MoveRange": 1.5, "MoveSpeed": 3)") + "," +
                     Bouncer("B", R"(, "MoveVector": [0, 1, 1], "MoveRange": 1.5, "MoveSpeed": 3)"));
    auto& a = *_world.FindByPath("Shelf/A")->GetComponent<BounceObject>();
    auto& b = *_world.FindByPath("Shelf/B")->GetComponent<BounceObject>();
    Frames(1);
    // With no bounceObject given in the scene, the component ends up referring to itself.
    EXPECT_EQ(a.bounceObject.Get(), &a);
    EXPECT_EQ(a.startPosition, (engine::Vector3{1, 2, 3}));
    EXPECT_NE(a.startOffset, b.startOffset);
    for (float offset : {a.startOffset, b.startOffset}) {
        EXPECT_GE(offset, 0);
        EXPECT_LE(offset, 1);
    }
    for (int frame = 0; frame < 120; ++frame) {
        // Read before the next frame runs, so this is still the time at which the current
        // positions were computed.
        const float t = _world.TimeSinceLevelLoad();
        for (BounceObject* o : {&a, &b}) {
            const engine::Vector3 p = o->GetTransform().LocalPosition();
            const engine::Vector3 expected = SwingAt(*o, t);
            ASSERT_NEAR(p.x, expected.x, 1e-5f);
            ASSERT_NEAR(p.y, expected.y, 1e-5f);
            ASSERT_NEAR(p.z, expected.z, 1e-5f);
            ASSERT_LE(std::fabs(p.y - 2), 1.5f + 1e-5f);
        }
        Frames(1);
    }
    EXPECT_NE(a.GetTransform().LocalPosition(), b.GetTransform().LocalPosition());
}

TEST_F(SceneryWorld, BouncerLeftStillInTheSceneStartsAfterItsRandomDelay) {
    _world.Random().Seed(5);
    // A separate generator with the same seed predicts the delay. It matches because the bouncer's
    // draw is the first one made after seeding, so the seed must be set before loading.
    const float delay = engine::Random(5).Value();
    LoadObjects(Bouncer("A", R"(, "Move": false)"));
    auto& a = *_world.FindByPath("Shelf/A")->GetComponent<BounceObject>();
    Frames(1);
    EXPECT_FLOAT_EQ(a.startOffset, delay);
    // The component switches Move on by itself once the delay is over. The delay is at most 1 s,
    // so the 1.1 s limit ends the loop if that never happens.
    while (!a.Move) {
        EXPECT_EQ(a.GetTransform().LocalPosition(), (engine::Vector3{1, 2, 3}));
        Frames(1);
        ASSERT_LT(_world.TimeSinceLevelLoad(), 1.1f);
    }
    // The routine resumes after the frame's updates: the first swing comes with the next frame.
    EXPECT_GE(_world.TimeSinceLevelLoad() + 1e-4f, kFrame + delay);
    Frames(1);
    EXPECT_NEAR(a.GetTransform().LocalPosition().y, SwingAt(a, _world.TimeSinceLevelLoad()).y, 1e-5f);
}

TEST_F(SceneryWorld, BouncerWithNoRangeOrNoDirectionIsHeldAtItsStart) {
    // Either zero makes the offset from the start zero, whatever the sine is.
    LoadObjects(Bouncer("NoRange", R"(, "MoveRange": 0)") + "," + Bouncer("NoVector", R"(, "MoveVector": [0, 0, 0])"));
    Frames(1);
    for (const char* path : {"Shelf/NoRange", "Shelf/NoVector"}) {
        engine::Transform& t = _world.FindByPath(path)->GetTransform();
        t.LocalPosition({7, 7, 7});  // pushed away; the next frame puts it back
        Frames(1);
        EXPECT_EQ(t.LocalPosition(), (engine::Vector3{1, 2, 3})) << path;
    }
}

// ---------------------------------------------------------------- RandomJumper

// An animator controller with the props' loop, in a content folder of its own.
class JumperWorld : public SceneryWorld {
protected:
    // The old folder is remembered before the body switches to the new one, so the destructor can
    // put it back.
    JumperWorld() : _previousContent(engine::ContentDir()) {
        _content.Write("anim/scenery_jumper.json", R"({"defaultState": "idle", "states": [
            {"name": "idle", "clip": {"length": 1, "loop": true}},
            {"name": "basketball_loop", "clip": {"length": 2, "loop": true}}]})");
        engine::SetContentDir(_content.Path());
    }
    // Members are destroyed after this body has run, so the engine is pointed away from the
    // temporary folder before _content goes.
    ~JumperWorld() override { engine::SetContentDir(_previousContent); }

    std::filesystem::path _previousContent;
    test_support::TempDir _content{"hoopstack-jumper"};
};

TEST_F(JumperWorld, StartsTheLoopAtARandomPointOfItsOwn) {
    _world.Random().Seed(11);
    // Predicts both draws: the first belongs to Fan1 and the second to Fan2, in the order the
    // scene lists them.
    engine::Random same(11);
    const float first = same.Value();
    const float second = same.Value();
    LoadObjects(R"({"name": "Fan1", "components": [{"type": "Animator", "_controller": "scenery_jumper.json"},
                                                    {"type": "RandomJumper"}]},
                    {"name": "Fan2", "components": [{"type": "RandomJumper"},
                                                    {"type": "Animator", "_controller": "scenery_jumper.json"}]})");
    const auto& fan1 = *_world.FindByPath("Fan1")->GetComponent<engine::Animator>();
    const auto& fan2 = *_world.FindByPath("Fan2")->GetComponent<engine::Animator>();
    // The controller's default state is idle, so this name shows that the jumper started the loop.
    // No frame has run yet, so the times below are exactly the starting points.
    EXPECT_EQ(fan1.CurrentStateName(), "basketball_loop");
    EXPECT_EQ(fan2.CurrentStateName(), "basketball_loop") << "the animator may come after the jumper";
    EXPECT_FLOAT_EQ(fan1.NormalizedTime(), first);
    EXPECT_FLOAT_EQ(fan2.NormalizedTime(), second);
}

// ---------------------------------------------------------------- Destroy

struct LifetimeCase {
    // Extra JSON for the component, empty or beginning with a comma. When it is empty, lifetime
    // holds the expected default.
    const char* field;
    float lifetime;
};

class TimedRemoval : public SceneryWorld, public ::testing::WithParamInterface<LifetimeCase> {};

TEST_P(TimedRemoval, RemovesTheObjectAndItsChildrenOnceTheLifetimeIsOver) {
    LoadObjects(std::string(R"({"name": "Debris", "components": [{"type": "Destroy")") + GetParam().field +
                     R"(}], "children": [{"name": "Piece"}]})");
    const engine::Ref<engine::GameObject> debris = _world.FindByPath("Debris");
    const engine::Ref<engine::GameObject> piece = _world.FindByPath("Debris/Piece");
    // Stops about one frame short of the end. For a lifetime of 30 frames the object must still
    // exist after 29 and be gone after 32.
    const int framesBefore = static_cast<int>(std::floor(GetParam().lifetime / kFrame)) - 1;
    Frames(framesBefore);
    EXPECT_TRUE(debris) << "gone early, at " << _world.TimeSinceLevelLoad();
    Frames(3);
    EXPECT_FALSE(debris);
    EXPECT_FALSE(piece);
}

INSTANTIATE_TEST_SUITE_P(Lifetimes, TimedRemoval,
                         ::testing::Values(LifetimeCase{"", 2}, LifetimeCase{R"(, "lifetime": 0.5)", 0.5f}));

// ---------------------------------------------------------------- ParticleShruken

// A burst that is over after 0.3 s of emission and 0.4 s of particle life.
constexpr const char* kShortBurst =
    R"({"type": "ParticleSystem", "_looping": false, "_duration": 0.3, "_startLifetime": 0.4, "_rateOverTime": 40})";
// Looping emission has no end, so a system like this never counts as finished.
constexpr const char* kEndless = R"({"type": "ParticleSystem", "_looping": true, "_rateOverTime": 40})";

// The root always carries the short burst, so only the child's system varies between tests.
std::string Effect(const std::string& shrunkenFields, const std::string& childSystem) {
    return R"({"name": "Effect", "components": [)" + std::string(kShortBurst) +
           R"(, {"type": "ParticleShruken")" + shrunkenFields + R"(}],
              "children": [{"name": "Sparks", "components": [)" + childSystem + "]}]}";
}

// The small tolerance absorbs the rounding that builds up from adding 1/60 s steps, which could
// otherwise cost one frame too many.
void RunUntil(engine::World& world, float seconds) {
    while (world.TimeSinceLevelLoad() + 1e-4f < seconds) world.Frame(1.0f / 60.0f);
}

TEST_F(SceneryWorld, FinishedEffectIsDestroyedAtTheFirstLookAfterItsLastParticle) {
    LoadObjects(Effect("", kShortBurst));
    const engine::Ref<engine::GameObject> effect = _world.FindByPath("Effect");
    const auto& watch = *effect->GetComponent<ParticleShruken>();
    EXPECT_EQ(watch.particles.size(), 2u) << "its own system and its child's";
    // The last particle is gone by about 0.7 s, between two looks, so the effect still exists at
    // 0.9 s.
    RunUntil(_world, 0.9f);  // looked at 0.5 s: still alive
    ASSERT_TRUE(effect);
    RunUntil(_world, 1.05f);  // looked at 1.0 s: over
    EXPECT_FALSE(effect);
}

TEST_F(SceneryWorld, EffectKeptForReuseIsDeactivatedAndWatchedAgainWhenReactivated) {
    LoadObjects(Effect(R"(, "OnlyDeactivate": true)", kShortBurst));
    // A plain reference will do here, because the object is switched off and not destroyed.
    engine::GameObject& effect = *_world.FindByPath("Effect");
    RunUntil(_world, 1.05f);
    ASSERT_FALSE(effect.ActiveSelf());

    // The second round is timed from here: the looks start over on activation and do not continue
    // from the level's start.
    const float again = _world.TimeSinceLevelLoad();
    effect.SetActive(true);  // plays on awake again
    EXPECT_TRUE(effect.GetComponent<engine::ParticleSystem>()->IsAlive());
    RunUntil(_world, again + 0.9f);
    EXPECT_TRUE(effect.ActiveSelf());
    RunUntil(_world, again + 1.05f);
    EXPECT_FALSE(effect.ActiveSelf());
}

TEST_F(SceneryWorld, AnActiveChildStillEmittingKeepsTheEffect) {
    LoadObjects(Effect(R"(, "OnlyDeactivate": true)", kEndless));
    // Three seconds cover several looks after the root's own burst has ended, so it is the child
    // alone that keeps the effect active.
    RunUntil(_world, 3.0f);
    EXPECT_TRUE(_world.FindByPath("Effect")->ActiveSelf());
}

TEST_F(SceneryWorld, InactiveChildrenAreNotWatchedAndAnEffectWithoutSystemsStays) {
    LoadObjects(R"({"name": "Effect", "components": [{"type": "ParticleShruken"}],
                    "children": [{"name": "Off", "active": false, "components": [)" +
                     std::string(kShortBurst) + "]}]}");
    const engine::Ref<engine::GameObject> effect = _world.FindByPath("Effect");
    // The inactive child's system is not collected, which leaves the list empty. An empty list
    // must not count as all finished, or the effect would be removed at the first look.
    EXPECT_TRUE(effect->GetComponent<ParticleShruken>()->particles.empty());
    RunUntil(_world, 2.0f);
    ASSERT_TRUE(effect);
    EXPECT_TRUE(effect->ActiveSelf());
}

}  // namespace
