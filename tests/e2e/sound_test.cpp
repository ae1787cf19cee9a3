// The sound effects of whole levels played by the real program headless: which effects a level
// plays, and that a store whose settings have sound off plays none.
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "program_run.h"

namespace {

using e2e::Json;
using e2e::Outcome;

const std::set<std::string> kEffects = {"join", "hit", "machine", "shot", "basket", "miss", "tap", "landing", "win", "lose"};

// Sound names played in each level, from its level_chosen event to the next one's.
std::vector<std::multiset<std::string>> SoundsByLevel(const Outcome& o) {
    std::vector<std::multiset<std::string>> levels;
    for (const Json& e : o.trace) {
        if (e.at("event") == "level_chosen") levels.emplace_back();
        if (e.at("event") == "sound") {
            EXPECT_FALSE(levels.empty()) << "a sound before the level";
            if (!levels.empty()) levels.back().insert(e.at("name").get<std::string>());
        }
    }
    return levels;
}

class SoundEvents : public e2e::ProgramRun {};

TEST_F(SoundEvents, TwoAutoplayedLevelsSoundAtTheirEvents) {
    Outcome o = Run({"--headless", "--autoplay", "--levels", "2", "--skill", "0.5"});
    ASSERT_EQ(o.exitCode, 0) << o.err << o.out;

    std::set<std::pair<std::int64_t, std::string>> perFrame;
    for (const Json& e : o.Events("sound")) {
        const std::string name = e.at("name");
        EXPECT_TRUE(kEffects.contains(name)) << name;
        EXPECT_TRUE(perFrame.insert({e.at("frame").get<std::int64_t>(), name}).second)
            << name << " twice in frame " << e.at("frame");
    }
    const auto levels = SoundsByLevel(o);
    ASSERT_EQ(levels.size(), 2u);
    const std::vector<Json> ends = o.Events("level_end");
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE("level " + std::to_string(i + 1));
        const std::multiset<std::string>& s = levels[i];
        for (const char* name : {"join", "machine", "shot", "basket", "tap", "landing"}) EXPECT_GT(s.count(name), 0u) << name;
        EXPECT_EQ(s.count("win"), 1u);
        EXPECT_EQ(s.count("lose"), 0u);
        EXPECT_EQ(s.count("landing"), 1u);
        const int shots = ends[i].at("shots"), made = ends[i].at("made");
        EXPECT_EQ(static_cast<int>(s.count("shot")), shots);
        EXPECT_EQ(static_cast<int>(s.count("basket")), made);
        EXPECT_EQ(static_cast<int>(s.count("miss")), shots - made);
    }
    EXPECT_GT(levels[0].count("hit") + levels[1].count("hit"), 0u) << "the column is knocked somewhere in two levels";
    EXPECT_GT(levels[0].count("miss") + levels[1].count("miss"), 0u) << "half the skill misses now and then";
}

// A finger that steers nowhere and shoots without aim makes no basket: the level ends without a win.
TEST_F(SoundEvents, ALevelEndedWithoutAWinSoundsAsALoss) {
    std::string script = "0.5 down 540 400\n0.6 up\n";
    for (double t = 2; t < 60; t += 1.2) script += std::to_string(t) + " down 540 900\n" + std::to_string(t + 0.3) + " up\n";
    Outcome o = Run({"--headless", "--script", Write("finger.txt", script).string(), "--max-seconds", "60", "--seed", "5"});
    ASSERT_EQ(o.exitCode, 0) << o.err << o.out;
    ASSERT_EQ(o.Events("level_end").size(), 1u);
    ASSERT_NE(o.Events("level_end")[0].at("state"), "Won");
    const auto levels = SoundsByLevel(o);
    EXPECT_EQ(levels[0].count("lose"), 1u);
    EXPECT_EQ(levels[0].count("win"), 0u);
    EXPECT_EQ(levels[0].count("basket"), 0u);
}

TEST_F(SoundEvents, AStoreWithSoundOffPlaysNone) {
    // The settings record as the game stores it, sound off, in an otherwise fresh data folder.
    const testsupport::ProgramOutcome encoded = Exec({"save", "encode", R"({"IsSoundOn":false,"IsVibrationOn":true})"});
    ASSERT_EQ(encoded.exitCode, 0) << encoded.err;
    Write("data/preferences.json", Json{{"SettingsSave", encoded.out.substr(0, encoded.out.find('\n'))}}.dump());

    Outcome o = Run({"--headless", "--autoplay"});
    ASSERT_EQ(o.exitCode, 0) << o.err << o.out;
    EXPECT_EQ(o.Events("level_end").size(), 1u);
    EXPECT_FALSE(o.Events("haptic").empty()) << "the level played its events";
    EXPECT_TRUE(o.Events("sound").empty());
    EXPECT_EQ(StoredRecord("SettingsSave").at("IsSoundOn"), false) << "the setting stays as it was";
}

}  // namespace
