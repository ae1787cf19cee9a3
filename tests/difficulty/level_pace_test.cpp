// What the waiting share counts, on a level of the shipped scene played by the computer player: the
// moments come in the level's order, each a stretch of its own, and the waits are the stretches in
// which no input could change anything.
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/runtime/runtime.h"
#include "engine/store/preferences_store.h"
#include "game/autoplay/autoplay.h"
#include "game/autoplay/level_pace.h"
#include "game/autoplay/level_recorder.h"
#include "game/game_components.h"

namespace {

struct Stretch {
    PaceMoment moment;
    float seconds;
};

// The stretches of moments of the first level, from the start to the outcome.
std::vector<Stretch> StretchesOfTheFirstLevel(LevelPace& pace) {
    LevelRecorder recorder;
    PaceClock clock;
    Autoplay player({.skill = 0.7f, .seed = 4});
    std::vector<Stretch> stretches;
    engine::RuntimeOptions options;
    options.seed = 4;
    options.maxSeconds = 200;
    options.openStore = [] { return engine::OpenMemoryStore(); };
    options.registerGame = [](engine::World&) { RegisterGameComponents(); };
    options.beforeFrame = [&](engine::World& world) {
        recorder.Observe(world);
        const PaceMoment moment = clock.Moment(world);
        clock.Observe(world);
        if (moment == PaceMoment::NotPlaying) return;
        if (stretches.empty() || stretches.back().moment != moment) stretches.push_back({moment, 0});
        stretches.back().seconds += world.DeltaTime();
    };
    options.autoplay = [&](engine::World& world) { player.BeforeFrame(world); };
    engine::Runtime runtime(std::move(options));
    std::string error;
    EXPECT_TRUE(runtime.Start(error)) << error;
    while (recorder.Ended().empty() && runtime.Step()) {
    }
    EXPECT_EQ(recorder.Ended().size(), 1u);
    pace = clock.Pace();
    return stretches;
}

TEST(LevelPace, TheMomentsOfALevelComeInItsOrderAndOnlyTheDeadStretchesWait) {
    LevelPace pace;
    const std::vector<Stretch> stretches = StretchesOfTheFirstLevel(pace);
    // Brief gaps in the run (a stretch of road with nothing left in reach) are waits of their own.
    std::vector<PaceMoment> order;
    for (const Stretch& s : stretches)
        if (order.empty() || order.back() != s.moment) order.push_back(s.moment);
    const std::vector<PaceMoment> expected = {PaceMoment::Steering, PaceMoment::Waiting, PaceMoment::Shooting,
                                              PaceMoment::Waiting,  PaceMoment::Tapping, PaceMoment::Waiting};
    ASSERT_GE(order.size(), expected.size());
    const std::vector<PaceMoment> tail(order.end() - 5, order.end());
    EXPECT_EQ(tail, std::vector<PaceMoment>(expected.begin() + 1, expected.end()))
        << "after the run: the way to the basket, the shooting, the way to the finale, the taps, the jump";
    EXPECT_EQ(order.front(), PaceMoment::Steering);

    const Stretch& shooting = stretches[stretches.size() - 4];
    const Stretch& afterShooting = stretches[stretches.size() - 3];
    const Stretch& jump = stretches.back();
    // The shooting phase is one stretch of play: holds count while the next ball is on its way. Only
    // the throw after the rack's last ball and the short run to the finale wait, a second and a half.
    EXPECT_GT(shooting.seconds, 5);
    EXPECT_GT(afterShooting.seconds, 0.8f);
    EXPECT_LT(afterShooting.seconds, 2.5f);
    // The finale's jump and last throw: the 1.25 s flight and the clips around it.
    EXPECT_GT(jump.seconds, 1.25f);
    EXPECT_LT(jump.seconds, 2.5f);

    float played = 0, waited = 0;
    for (const Stretch& s : stretches) {
        played += s.seconds;
        if (s.moment == PaceMoment::Waiting) waited += s.seconds;
    }
    EXPECT_NEAR(pace.playSeconds, played, 1e-3f);
    EXPECT_NEAR(pace.waitingSeconds, waited, 1e-3f);
    // The phase lasts until the throw after the last ball is done, half a second or so into that wait.
    EXPECT_GT(pace.shootingSeconds, shooting.seconds + 0.2f);
    EXPECT_LT(pace.shootingSeconds, shooting.seconds + 1.0f);
}

}  // namespace
