// What is at stake in the shipped levels, as the computer player meets it over seeds 1 to 5: a sure
// player wins every one of the first six levels and a careless one loses or draws some of them, and
// plays the lost first tries again. (How steering pays is tests/difficulty/steering_pays_test.cpp.)
// Every level end of every run is in the trace once, carrying the state the game reached and the game's
// own tally, and is a line of the run's summary. A shooting phase that decided the level ends it there
// and then.
//
// The sanitizer build plays one seed per skill and checks what each run shows by itself; the figures
// over five seeds come from the release build (the same content and seeds give the same plays).
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "program_run.h"

namespace {

using e2e::Json;
using e2e::Outcome;

#if defined(__SANITIZE_ADDRESS__)
constexpr int kSeeds = 1;
#else
constexpr int kSeeds = 5;
#endif
constexpr int kFirstLevels = 6;

class Difficulty : public e2e::ProgramRun {
protected:
    // The level_end events of a run that plays until six levels are won; a careless player may run out
    // of time before that (`mustWinAll` false).
    std::vector<Json> LevelEnds(const std::string& skill, int seed, bool mustWinAll = true) {
        const std::string name = "s" + skill + "-" + std::to_string(seed);
        Outcome o = Run({"--headless", "--autoplay", "--levels", std::to_string(kFirstLevels), "--skill", skill, "--seed",
                         std::to_string(seed)},
                        name + ".jsonl", name);
        if (mustWinAll) EXPECT_EQ(o.exitCode, 0) << "skill " << skill << ", seed " << seed << ": " << o.err << o.out;
        else EXPECT_NE(o.exitCode, -1) << "skill " << skill << ", seed " << seed << ": " << o.err << o.out;
        ExpectOneLinePerEnd(o);
        return o.Events("level_end");
    }

    // One level_end per outcome, carrying the state the game reached, and the summary line's counts.
    static void ExpectOneLinePerEnd(const Outcome& o) {
        std::vector<std::string> outcomes;
        for (const Json& e : o.Events("game_state"))
            if (e.at("value") != "Playing") outcomes.push_back(e.at("value"));
        const std::vector<Json> ends = o.Events("level_end");
        ASSERT_EQ(ends.size(), outcomes.size());
        std::size_t line = 0;
        for (std::size_t i = 0; i < ends.size(); ++i) {
            const Json& e = ends[i];
            EXPECT_EQ(e.at("state"), outcomes[i]);
            EXPECT_LE(e.at("made").get<int>(), e.at("shots").get<int>());
            const int slot = e.at("slot");
            EXPECT_EQ(e.at("score").get<int>(), slot < 0 ? 0 : e.at("made").get<int>() * 2 * (slot + 1));
            line = o.out.find(std::to_string(e.at("racked").get<int>()) + " racked, " + std::to_string(e.at("made").get<int>()) +
                                  " of " + std::to_string(e.at("shots").get<int>()) + " shots made",
                              line);
            EXPECT_NE(line, std::string::npos) << "no summary line for level end " << i << "\n" << o.out;
        }
    }
};

TEST_F(Difficulty, ASurePlayerWinsEveryOneOfTheFirstSixLevels) {
    for (int seed = 1; seed <= kSeeds; ++seed) {
        std::vector<int> won;
        for (const Json& e : LevelEnds("1", seed)) {
            EXPECT_EQ(e.at("state"), "Won") << "seed " << seed << ": " << e.dump();
            won.push_back(e.at("index"));
        }
        EXPECT_EQ(won, (std::vector<int>{0, 1, 2, 3, 4, 5})) << "seed " << seed;
    }
}

TEST_F(Difficulty, ACarelessPlayerLosesOrDrawsSomeOfThemAndTheFirstStaysEasy) {
    int seedsWithALoss = 0, firstLevelWonAtOnce = 0;
    std::map<std::string, int> ends;
    for (int seed = 1; seed <= kSeeds; ++seed) {
        bool lost = false, firstTry = true;
        for (const Json& e : LevelEnds("0", seed, false)) {
            const std::string state = e.at("state");
            ++ends[state];
            if (e.at("index").get<int>() == 0 && firstTry) {
                firstTry = false;
                firstLevelWonAtOnce += state == "Won" ? 1 : 0;
            }
            lost = lost || (e.at("index").get<int>() < kFirstLevels && state != "Won");
        }
        seedsWithALoss += lost ? 1 : 0;
    }
    if (kSeeds < 5) GTEST_SKIP() << "the figure over five seeds is checked in the release build";
    // The first level is won at the first try nine times in ten (tests/difficulty holds that over
    // twenty seeds): here, on all but one of five at most.
    EXPECT_GE(firstLevelWonAtOnce, kSeeds - 1);
    EXPECT_GE(seedsWithALoss, 3) << ends["Failed"] << " lost and " << ends["Draw"] << " drawn in all";
}

TEST_F(Difficulty, AHalfCarefulPlayerLosesSomeFirstTriesAndPlaysThemAgain) {
    EXPECT_GT(LevelEnds("0.3", 3).size(), 6u) << "a careless player loses some first tries and plays them again";
}

// A finger that steers nowhere and only taps, so the shooting bar never fills near its target, makes
// no basket: the level is drawn as the rack runs out, with no finale to tap through for nothing.
TEST_F(Difficulty, AShootingPhaseWithoutABasketIsADrawAtOnce) {
    std::string script = "0.5 down 540 740\n0.6 up\n";
    for (double t = 2; t < 70; t += 1.2) script += std::to_string(t) + " down 540 900\n" + std::to_string(t + 0.03) + " up\n";
    Outcome o = Run({"--headless", "--script", Write("taps.txt", script).string(), "--max-seconds", "70", "--seed", "2"});
    ASSERT_EQ(o.exitCode, 0) << o.err << o.out;
    const std::vector<Json> ends = o.Events("level_end");
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].at("state"), "Draw");
    EXPECT_EQ(ends[0].at("made"), 0);
    EXPECT_GT(ends[0].at("shots").get<int>(), 1);
    const std::vector<Json> shots = o.Events("shot");
    ASSERT_FALSE(shots.empty());
    const double lastShot = shots.back().at("time"), drawn = ends[0].at("time");
    EXPECT_LT(drawn - lastShot, 1.5) << "the draw comes with the throw after the last ball";
    for (const Json& e : o.Events("ui_trigger")) EXPECT_NE(e.at("name"), "FillBarEndIn") << "no finale after the draw";
    for (const Json& e : o.Events("sound")) EXPECT_NE(e.at("name"), "tap");
}

}  // namespace
