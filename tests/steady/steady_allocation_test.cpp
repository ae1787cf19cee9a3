// Steady play must not reach the heap. The real game runs headless with the computer player; after a
// first level has warmed the pools that live as long as the world, every frame of the next levels is
// counted and sorted by what the level was doing: running, shooting at the basket, tapping through
// the finale or showing the win with its confetti. The other frames, the scene reloads between levels
// among them, are not checked. The effects of each phase must have fired in it, so that their frames
// were counted too.
//
// The program's allocation functions are the counting ones (tests/support): under the sanitizers they
// still end in malloc and free, so heap errors and leaks are caught as before; only the new/delete
// mismatch check is lost, and only here.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/anim/anim.h"
#include "engine/fx/fx.h"
#include "engine/runtime/runtime.h"
#include "game/autoplay/autoplay.h"
#include "game/autoplay/level_recorder.h"
#include "game/basket/player_view_controller.h"
#include "game/basket/succes_particle_handler.h"
#include "game/flow/game_manager.h"
#include "game/game_components.h"
#include "game/runner/forwards_movement.h"
#include "tests/engine/store/store_fixture.h"
#include "tests/support/allocation_counter.h"

namespace {

using test_support::AllocationCount;
using test_support::CountAllocations;
using test_support::ResetAllocationCount;

enum class Phase { Other, Run, Shooting, Finale, Won };
constexpr int kPhases = 5;
constexpr const char* kPhaseNames[kPhases] = {"other", "run", "shooting", "finale", "won"};

// What the level is doing as the frame starts, read the way the computer player reads it.
Phase CurrentPhase() {
    const GameManager* game = GameManager::Instance.Get();
    if (game && game->GameState() == GameState::Won) return Phase::Won;
    if (!game || game->GameState() != GameState::Playing) return Phase::Other;
    const PlayerViewController* player = PlayerViewController::Instance.Get();
    if (player && player->IsBasketStateStarted()) return Phase::Shooting;
    const engine::Animator* animator = player ? player->Properties().PlayerAnimator.Get() : nullptr;
    if (animator && animator->IsInState("FinishIdle")) return Phase::Finale;
    const ForwardsMovement* run = ForwardsMovement::Instance.Get();
    if (run && run->CanMove()) return Phase::Run;
    return Phase::Other;
}

struct FrameCount {
    int level = 0;  // levels won before this frame
    Phase phase = Phase::Other;
    long allocations = 0;
    float sinceLoad = 0;  // starts over when the scene is built again
    bool effects = false;  // the phase's own effect shows as the frame starts
};

int LiveParticles(const engine::GameObject* object) {
    const engine::ParticleSystem* system = object ? object->GetComponent<engine::ParticleSystem>() : nullptr;
    return system ? system->ParticleCount() : 0;
}

// The effect each phase shows: the pop of a joining ball, the basket's sparks, confetti on a win.
bool PhaseEffectShows(const engine::World& world, Phase phase) {
    switch (phase) {
        case Phase::Run: return LiveParticles(world.FindByPath("Runner/JoinPop")) > 0;
        case Phase::Won: return LiveParticles(world.FindByPath("MainCamera/WinConfetti")) > 0;
        case Phase::Shooting:
            if (const SuccesParticleHandler* score = world.FindObjectOfType<SuccesParticleHandler>())
                return LiveParticles(&score->GetTransform().GetChild(0)->GetGameObject()) > 0;
            return false;
        default: return true;
    }
}

struct PhaseTotals {
    int frames = 0;
    long allocations = 0;
    int allocatingFrames = 0;
    std::size_t firstAllocating = 0;  // the runtime's frame number, from 0
    int effectFrames = 0;
};

TEST(SteadyAllocation, RunShootingFinaleAndWinFramesAllocateNothingOnceWarm) {
    ResetAllocationCount();
    CountAllocations(true);
    ::operator delete(::operator new(16));
    CountAllocations(false);
    ASSERT_EQ(AllocationCount(), 1) << "the allocation counter is not live";
    const test_support::TempDir dataDir;

    constexpr int kLevels = 3;
    Autoplay player({.skill = 0.8f, .seed = 5});
    LevelRecorder recorder;
    std::vector<FrameCount> frames;
    frames.reserve(60 * 400 * kLevels);

    engine::RuntimeOptions options;
    options.seed = 5;
    options.dataDir = dataDir.Path().string();
    options.maxSeconds = kLevels * 400;
    options.registerGame = [](engine::World&) { RegisterGameComponents(); };
    // As in the window with --watch: the content folder is polled after every frame.
    options.watchContent = true;
    // Counting runs over the whole step (the platform's input, the player's touch and the frame) but
    // not over this test's own bookkeeping.
    options.beforeFrame = [&](engine::World& world) {
        CountAllocations(false);
        recorder.Observe(world);
        const Phase phase = CurrentPhase();
        frames.push_back({recorder.Wins(), phase, 0, world.TimeSinceLevelLoad(), PhaseEffectShows(world, phase)});
        CountAllocations(true);
        player.BeforeFrame(world);
    };

    engine::Runtime runtime(std::move(options));
    std::string error;
    ASSERT_TRUE(runtime.Start(error)) << error;
    // On past the last win into its win screen, up to the next level's start.
    while (recorder.Wins() < kLevels || frames.back().phase == Phase::Won) {
        ResetAllocationCount();
        CountAllocations(true);
        const bool more = runtime.Step();
        CountAllocations(false);
        frames.back().allocations = AllocationCount();
        if (!more) break;
    }
    ASSERT_EQ(recorder.Wins(), kLevels);

    PhaseTotals totals[kPhases];
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const FrameCount& frame = frames[i];
        if (frame.level < 1) continue;  // the first level fills the pools
        // The frame that builds the next level's scene allocates it.
        const bool reloads = i + 1 < frames.size() && frames[i + 1].sinceLoad < frame.sinceLoad;
        if (reloads) continue;
        PhaseTotals& total = totals[static_cast<int>(frame.phase)];
        ++total.frames;
        if (frame.effects) ++total.effectFrames;
        total.allocations += frame.allocations;
        if (frame.allocations > 0 && total.allocatingFrames++ == 0) total.firstAllocating = i;
    }
    for (int p = 1; p < kPhases; ++p) {
        const PhaseTotals& total = totals[p];
        SCOPED_TRACE(kPhaseNames[p]);
        EXPECT_GT(total.frames, 60) << "too few frames in this phase: the check proved nothing";
        EXPECT_GT(total.effectFrames, 10) << "the phase's effects never fired while it was counted";
        EXPECT_EQ(total.allocations, 0) << total.allocatingFrames << " of " << total.frames
                                        << " frames allocated, the first of them frame " << total.firstAllocating;
    }
}

}  // namespace
