// Every level end of a headless run is in the trace once, carrying the state the game reached and the
// game's own tally, and is a line of the run's summary. A careless player over six levels meets wins,
// losses and retries.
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

}  // namespace
