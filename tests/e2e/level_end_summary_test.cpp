// Every level end of a headless run is in the trace once, carrying the state the game reached and the
// game's own tally, and is a line of the run's summary. A careless player over six levels meets wins,
// losses and retries. A shooting phase that decided the level ends it there and then.
#include <string>
#include <vector>

#include "program_run.h"

namespace {

using e2e::Json;
using e2e::Outcome;

class LevelEndSummary : public e2e::ProgramRun {};

TEST_F(LevelEndSummary, EachLevelEndIsInTheTraceOnceAndALineOfTheSummary) {
    Outcome o = Run({"--headless", "--autoplay", "--levels", "6", "--skill", "0.3", "--seed", "3"}, "run.jsonl", "run");
    EXPECT_EQ(o.exitCode, 0) << o.err << o.out;
    std::vector<std::string> outcomes;
    for (const Json& e : o.Events("game_state"))
        if (e.at("value") != "Playing") outcomes.push_back(e.at("value"));
    const std::vector<Json> ends = o.Events("level_end");
    ASSERT_EQ(ends.size(), outcomes.size());
    EXPECT_GT(ends.size(), 6u) << "a careless player loses some first tries and plays them again";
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

// A finger that steers nowhere and only taps, so the shooting bar never fills near its target, makes
// no basket: the level is drawn as the rack runs out, with no finale to tap through for nothing.
TEST_F(LevelEndSummary, AShootingPhaseWithoutABasketIsADrawAtOnce) {
    std::string script = "0.5 down 540 400\n0.6 up\n";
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
