// Twenty levels played by the computer player: every level end is followed by the coins it paid, the
// totals add up from nothing, the summary line of each level says the same amount, and the stored
// record ends on the last total.
#include <string>
#include <vector>

#include "program_run.h"

namespace {

using e2e::Json;
using e2e::Outcome;

class LevelCoinsRun : public e2e::ProgramRun {};

TEST_F(LevelCoinsRun, EveryLevelEndOfTwentyLevelsPaysAndTheTotalsAddUp) {
    Outcome o = Run({"--headless", "--autoplay", "--levels", "20", "--skill", "0.5", "--seed", "4"});
    ASSERT_EQ(o.exitCode, 0) << o.err << o.out;
    int ends = 0, total = 0, wins = 0, notWon = 0;
    std::size_t line = 0;
    for (std::size_t i = 0; i < o.trace.size(); ++i) {
        if (o.trace[i].at("event") != "level_end") continue;
        ++ends;
        const Json& end = o.trace[i];
        // The payment comes with the level's end, in the same frame.
        ASSERT_LT(i + 1, o.trace.size());
        const Json& coins = o.trace[i + 1];
        ASSERT_EQ(coins.at("event"), "coins") << "after " << end.dump();
        EXPECT_EQ(coins.at("frame"), end.at("frame"));
        const int amount = coins.at("amount");
        const std::string state = end.at("state");
        EXPECT_EQ(coins.at("reason"), state == "Won" ? "won" : state == "Draw" ? "draw" : "lost") << end.dump();
        EXPECT_GT(amount, 0) << end.dump();
        if (state == "Won") {
            EXPECT_GE(amount, 15) << "a win pays at least 10 and 5 for its star";
            ++wins;
        } else {
            EXPECT_LE(amount, 6) << end.dump();
            ++notWon;
        }
        total += amount;
        EXPECT_EQ(coins.at("total"), total);
        line = o.out.find(", " + std::to_string(amount) + (amount == 1 ? " coin\n" : " coins\n"), line);
        EXPECT_NE(line, std::string::npos) << "no summary line with the coins of level end " << ends << "\n" << o.out;
    }
    EXPECT_EQ(wins, 20);
    EXPECT_GT(notWon, 0) << "a middling player loses some first tries, which pay too";
    const Json stored = StoredRecord("CoinSave");
    EXPECT_EQ(stored.at("Earned").get<int>() - stored.at("Spent").get<int>(), total);
}

}  // namespace
