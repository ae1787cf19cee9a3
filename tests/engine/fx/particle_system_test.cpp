/*
 * Runs particle systems in a small World one fixed frame at a time and checks what a caller can
 * see: alive, emitting and playing flags, particle counts and positions, and how many systems the
 * effects phase treats as busy. Most tests build a system through MakeSystem, advance time with
 * RunFor, then read its state. Settings go in while the object is inactive, because activating it
 * starts playback unless PlayOnAwake is off. The expected counts follow from rate, burst times and
 * lifetime in simulated time.
 */
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/fx/effects_system.h"
#include "engine/fx/fx.h"

namespace engine {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Runs a whole number of frames. Adding 0.5 before the cast rounds to the nearest, so 0.25 s gives
// 15 frames even if the division lands just under 15.
void RunFor(World& world, float seconds) {
    for (int i = 0, n = static_cast<int>(seconds / kFrame + 0.5f); i < n; ++i) world.Frame(kFrame);
}

// A system made on an inactive object, so its settings are in place before it wakes (as from a scene).
ParticleSystem& MakeSystem(World& world, const char* name, Transform* parent, void (*configure)(ParticleSystem&)) {
    GameObject& object = world.CreateGameObject(name, parent);
    object.SetActive(false);
    ParticleSystem& system = object.AddComponent<ParticleSystem>();
    configure(system);
    // Waking starts playback inside this call, so a system with PlayOnAwake left on is already
    // playing before the first frame.
    object.SetActive(true);
    return system;
}

void ShortBurstOfRate(ParticleSystem& s) {  // 1 s of 10 per second, each living 0.5 s
    s.Looping(false);
    s.Duration(1);
    s.RateOverTime(10);
    s.StartLifetime(0.5f);
}

TEST(ParticleSystem, AliveWhileEmittingThenWhileParticlesLiveThenDead) {
    World world;
    ParticleSystem& s = MakeSystem(world, "Puff", nullptr, ShortBurstOfRate);
    EXPECT_TRUE(s.IsPlaying());
    RunFor(world, 0.9f);
    EXPECT_TRUE(s.IsEmitting());
    EXPECT_TRUE(s.IsAlive());
    RunFor(world, 0.2f);  // 1.1 s: emission over, the last particles still fly
    EXPECT_FALSE(s.IsEmitting());
    // At 1.1 s only particles born after 0.6 s remain, since each lives 0.5 s.
    EXPECT_GT(s.ParticleCount(), 0);
    EXPECT_TRUE(s.IsAlive());
    // A system that ran out its duration counts as playing until its last particle dies; after
    // Stop() it does not, even with particles left.
    EXPECT_TRUE(s.IsPlaying());
    RunFor(world, 0.45f);  // 1.55 s: the particle born at 1.0 died at 1.5
    EXPECT_EQ(s.ParticleCount(), 0);
    EXPECT_FALSE(s.IsAlive());
    EXPECT_FALSE(s.IsPlaying());
}

// The phase simulates only systems with something to do, and picks each up again when it has.
TEST(ParticleSystem, IdleSystemsAreLeftOutUntilPlayedOrBurstAndOnePlayedBeforeWakingRuns) {
    World world;
    // With no rate and no play on awake, the three-particle burst fires only if something calls
    // Play, so the count shows whether a play took effect.
    auto quiet = [](ParticleSystem& s) {
        s.PlayOnAwake(false);
        s.Bursts({{0, 3}});
        s.RateOverTime(0);
        s.StartLifetime(0.5f);
    };
    ParticleSystem& idle = MakeSystem(world, "Idle", nullptr, quiet);
    ParticleSystem& puff = MakeSystem(world, "Puff", nullptr, ShortBurstOfRate);
    const detail::EffectsSystem& effects = *world.GetSystem<detail::EffectsSystem>();
    RunFor(world, 0.1f);
    EXPECT_EQ(effects.SystemCount(), 2u);
    EXPECT_EQ(effects.BusyCount(), 1u);
    RunFor(world, 1.5f);  // the puff is over
    EXPECT_FALSE(puff.IsAlive());
    EXPECT_EQ(effects.BusyCount(), 0u);

    // Emits at once, without Play: the busy count and the particle list are read before another
    // frame runs.
    idle.BurstAt({});
    EXPECT_EQ(effects.BusyCount(), 1u);
    // Held by value, as the simulation goes on to move the particle this is compared with.
    const Vector3 born = idle.Particles()[0].position;
    RunFor(world, 0.1f);
    EXPECT_NE(idle.Particles()[0].position, born) << "a burst on an idle system flies";
    RunFor(world, 0.5f);
    EXPECT_EQ(idle.ParticleCount(), 0);
    EXPECT_EQ(effects.BusyCount(), 0u);

    GameObject& late = world.CreateGameObject("Late");
    late.SetActive(false);
    ParticleSystem& asleep = late.AddComponent<ParticleSystem>();
    quiet(asleep);
    // PlayOnAwake is off, so only this earlier request, kept until activation, can start the
    // system.
    asleep.Play();  // before it ever woke
    late.SetActive(true);
    RunFor(world, 0.1f);
    EXPECT_EQ(asleep.ParticleCount(), 3) << "its burst at 0 s fired";
}

TEST(ParticleSystem, StopEndsALoopingEmissionAndLetsParticlesPlayOut) {
    World world;
    ParticleSystem& s = MakeSystem(world, "Smoke", nullptr, [](ParticleSystem& p) {
        p.RateOverTime(20);
        p.StartLifetime(0.5f);
    });
    RunFor(world, 7.0f);  // past the 5 s duration: a loop goes on
    EXPECT_TRUE(s.IsEmitting());
    const int before = s.ParticleCount();
    // The tolerance of one covers a particle right at its birth or death when the frame ends.
    EXPECT_NEAR(before, 10, 1);  // 20 per second living half a second
    s.Stop();
    EXPECT_FALSE(s.IsPlaying());
    EXPECT_TRUE(s.IsAlive());
    RunFor(world, 0.25f);
    EXPECT_GT(s.ParticleCount(), 0);
    EXPECT_LT(s.ParticleCount(), before);
    // Now 0.55 s after Stop, longer than the 0.5 s lifetime, so even the last particle born is
    // gone.
    RunFor(world, 0.3f);
    EXPECT_FALSE(s.IsAlive());
}

// One row of the burst test. Particles there live 10 s, longer than any row runs, so the live
// count equals the number emitted so far.
struct BurstCase {
    const char* name;
    bool looping;
    float seconds;
    int expected;
};

class Bursts : public ::testing::TestWithParam<BurstCase> {};

TEST_P(Bursts, EachBurstEmitsItsCountOncePerCycle) {
    World world;
    ParticleSystem& s = MakeSystem(world, "Confetti", nullptr, [](ParticleSystem& p) {
        p.RateOverTime(0);
        p.Duration(1);
        p.StartLifetime(10);
        p.Bursts({{0.0f, 5}, {0.5f, 7}});
    });
    s.Looping(GetParam().looping);
    RunFor(world, GetParam().seconds);
    EXPECT_EQ(s.ParticleCount(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, Bursts,
                         ::testing::Values(BurstCase{"first_at_start", false, 0.25f, 5}, BurstCase{"both", false, 0.75f, 12},
                                           BurstCase{"once_without_loop", false, 2.5f, 12},
                                           BurstCase{"again_each_loop", true, 2.25f, 29}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ParticleSystem, RateEmitsItsCountWhateverTheFrameLength) {
    // At 30 per second a 1/60 s frame is owed half a particle and a 1/3 s frame ten, so fractions
    // must carry over between frames and one frame must be able to emit several. Every length
    // comes to 2 s and 60 particles.
    for (float frame : {1.0f / 60.0f, 0.02f, 0.1f, 1.0f / 3.0f}) {
        World world;
        ParticleSystem& s = MakeSystem(world, "Rain", nullptr, [](ParticleSystem& p) {
            p.RateOverTime(30);
            p.StartLifetime(100);
        });
        for (int i = 0, n = static_cast<int>(2.0f / frame + 0.5f); i < n; ++i) world.Frame(frame);
        EXPECT_EQ(s.ParticleCount(), 60) << "frame " << frame;
    }
}

TEST(ParticleSystem, FixedBufferCapsTheCountWithoutReallocating) {
    World world;
    ParticleSystem& s = MakeSystem(world, "Fountain", nullptr, [](ParticleSystem& p) {
        p.MaxParticles(20);
        p.RateOverTime(100);
        p.Bursts({{0.0f, 50}});
    });
    world.Frame(kFrame);
    // Taken once the burst of 50 has filled the 20 places, then compared after two seconds of
    // further emission; an equal address means the storage was not moved.
    const Particle* buffer = s.Particles().data();
    EXPECT_EQ(s.ParticleCount(), 20);
    RunFor(world, 2.0f);
    EXPECT_EQ(s.ParticleCount(), 20);
    EXPECT_EQ(s.Particles().data(), buffer);
}

TEST(ParticleSystem, ParticlesFlyFromTheSystemAtStartSpeedAndRepeatExactly) {
    // Plays the whole scene in a new World with the same seed, so two calls can be compared
    // exactly.
    auto positions = [] {
        World world;
        world.Random().Seed(7);
        ParticleSystem& s = MakeSystem(world, "Spark", nullptr, [](ParticleSystem& p) {
            p.GetTransform().Position({1, 2, 3});
            p.RateOverTime(0);
            p.StartSpeed(4);
            p.Bursts({{0.0f, 8}});
        });
        world.Frame(kFrame);  // born this frame, at the origin
        RunFor(world, 0.5f);
        std::vector<Vector3> out;
        for (const Particle& p : s.Particles()) {
            // Uses each particle's own age, so the check does not depend on when within the frame
            // it was born.
            EXPECT_NEAR(Vector3::Distance(p.position, {1, 2, 3}), 4 * p.age, 1e-3f);
            out.push_back(p.position);
        }
        return out;
    };
    std::vector<Vector3> first = positions();
    ASSERT_EQ(first.size(), 8u);
    // Particles of one burst must differ, or the exact repeat below would prove little.
    EXPECT_NE(first[0], first[1]);
    EXPECT_EQ(positions(), first);
}

TEST(ParticleSystem, EffectsLeaveTheSharedRandomSequenceAlone) {
    World plain;
    plain.Random().Seed(3);
    World withEffects;
    withEffects.Random().Seed(3);
    MakeSystem(withEffects, "Busy", nullptr, [](ParticleSystem& p) { p.RateOverTime(500); });
    RunFor(withEffects, 0.5f);
    // Both generators started from seed 3, so their next values agree only if making and running
    // the effect left the world's generator where it was.
    EXPECT_EQ(withEffects.Random().Value(), plain.Random().Value());
}

TEST(ParticleSystem, ChildrenFollowPlayStopAndCountForIsAlive) {
    World world;
    ParticleSystem& parent = MakeSystem(world, "Blast", nullptr, [](ParticleSystem& p) {
        p.PlayOnAwake(false);
        p.Looping(false);
        p.Duration(0.1f);
        p.RateOverTime(0);
    });
    auto child = [](ParticleSystem& p) {
        p.PlayOnAwake(false);
        p.Looping(false);
        p.Duration(0.5f);
        p.RateOverTime(20);
        p.StartLifetime(1);
    };
    Transform& top = parent.GetTransform();
    ParticleSystem& debris = MakeSystem(world, "Debris", &top, child);
    GameObject& holder = world.CreateGameObject("Holder", &top);  // no system of its own
    // Sits below an object without a system, so Play has to search through such objects and not
    // stop at them.
    ParticleSystem& dust = MakeSystem(world, "Dust", &holder.GetTransform(), child);
    ParticleSystem& hidden = MakeSystem(world, "Hidden", &top, child);
    hidden.GetGameObject().SetActive(false);

    parent.Play(false);
    EXPECT_FALSE(debris.IsPlaying());
    parent.Stop();
    parent.Play();
    EXPECT_TRUE(debris.IsPlaying());
    EXPECT_TRUE(dust.IsPlaying());
    EXPECT_FALSE(hidden.IsPlaying());

    // The children emit for 0.5 s and their particles live 1 s, so the later ones last until about
    // 1.5 s.
    RunFor(world, 1.0f);  // the parent is long done; the children's particles still fly
    EXPECT_FALSE(parent.IsAlive(false));
    EXPECT_TRUE(parent.IsAlive());
    parent.Clear();
    EXPECT_FALSE(parent.IsAlive());
}

TEST(ParticleSystem, DeactivationClearsAndReactivationPlaysAgain) {
    World world;
    ParticleSystem& s = MakeSystem(world, "Flash", nullptr, ShortBurstOfRate);
    RunFor(world, 2.0f);
    EXPECT_FALSE(s.IsAlive());
    s.GetGameObject().SetActive(false);
    s.GetGameObject().SetActive(true);
    EXPECT_TRUE(s.IsEmitting());
    RunFor(world, 0.5f);
    // Half a second into the second run it is still emitting, so there are live particles for the
    // deactivation to clear.
    s.GetGameObject().SetActive(false);
    EXPECT_EQ(s.ParticleCount(), 0);
    EXPECT_FALSE(s.IsAlive());
}

TEST(ParticleSystem, TemplateCopyKeepsTheSettings) {
    World world;
    RegisterFxComponents();
    ParticleSystem& original = MakeSystem(world, "Template", nullptr, [](ParticleSystem& p) {
        p.Duration(2);
        p.Looping(false);
        p.Bursts({{0.25f, 3}});
        p.StartColor({1, 0, 0, 1});
    });
    ParticleSystem* copy = world.Instantiate(original.GetGameObject()).GetComponent<ParticleSystem>();
    ASSERT_NE(copy, nullptr);
    EXPECT_FLOAT_EQ(copy->Duration(), 2);
    EXPECT_FALSE(copy->Looping());
    ASSERT_EQ(copy->Bursts().size(), 1u);
    EXPECT_EQ(copy->Bursts()[0].count, 3);
    EXPECT_EQ(copy->StartColor(), (Color{1, 0, 0, 1}));
    // The copy comes from an active object and plays without a call to Play.
    EXPECT_TRUE(copy->IsPlaying());
}

}  // namespace
}  // namespace engine
