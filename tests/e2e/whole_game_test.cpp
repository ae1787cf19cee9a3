// The whole game, as a player gets it: the real program, the real scene and controllers, the real store
// in a fresh data folder, played headless by the autoplay from the start button to the win screen.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "program_run.h"

namespace {

using e2e::Json;
using e2e::Outcome;

// "event name" for the milestones of a level, in trace order.
std::vector<std::string> Milestones(const Outcome& o) {
    std::vector<std::string> out;
    for (const Json& e : o.trace) {
        const std::string kind = e.at("event");
        if (kind == "game_state") out.push_back(kind + " " + e.at("value").get<std::string>());
        else if (kind == "ui_trigger") out.push_back(kind + " " + e.at("name").get<std::string>());
        else if (kind == "anim_trigger") out.push_back(kind + " " + e.at("object").get<std::string>() + " " + e.at("name").get<std::string>());
        else if (kind == "level_chosen" || kind == "shot" || kind == "landing_slot") out.push_back(kind);
    }
    return out;
}

// Each wanted milestone is found after the one before it.
void ExpectInOrder(const std::vector<std::string>& seen, const std::vector<std::string>& wanted) {
    auto at = seen.begin();
    for (const std::string& w : wanted) {
        at = std::find(at, seen.end(), w);
        ASSERT_NE(at, seen.end()) << "\"" << w << "\" missing or out of order";
        ++at;
    }
}

std::vector<int> ChosenLevels(const Outcome& o) {
    std::vector<int> indices;
    for (const Json& e : o.Events("level_chosen")) indices.push_back(e.at("index").get<int>());
    return indices;
}

// The game manager's level list length and cycle start, as the scene sets them.
struct LevelList {
    int count = 0;
    int levelOffset = -1;
};

LevelList SceneLevels() {
    const Json scene = Json::parse(e2e::Read(std::string(HOOPSTACK_SOURCE_DIR) + "/content/scenes/game.json"));
    for (const Json& object : scene.at("objects"))
        for (const Json& component : object.value("components", Json::array()))
            if (component.at("type") == "GameManager")
                return {static_cast<int>(component.at("levels").size()), component.at("levelOffset").get<int>()};
    ADD_FAILURE() << "the game scene has no GameManager";
    return {};
}

class WholeGame : public e2e::ProgramRun {};

TEST_F(WholeGame, TheFirstLevelIsPlayedFromTheStartButtonToTheWinAndSaved) {
    Outcome o = Run({"--headless", "--autoplay"});
    ASSERT_EQ(o.exitCode, 0) << o.err << o.out;

    const std::vector<std::string> seen = Milestones(o);
    ExpectInOrder(seen, {"level_chosen", "game_state Playing", "anim_trigger Character RunAnimIn",
                         "anim_trigger Machine TakeBall", "anim_trigger Visual OnBand", "anim_trigger Character IdleAnim",
                         "ui_trigger FillBarIn", "shot", "anim_trigger Character ShootAnimIn", "ui_trigger FillBarOut",
                         "anim_trigger Character RunAnimIn", "ui_trigger FillBarEndIn",
                         "anim_trigger Character FinishIdle_IN", "anim_trigger Character FinishShoot_IN",
                         "landing_slot", "anim_trigger Character FinishShoot", "game_state Won", "ui_trigger OUT",
                         "ui_trigger WIN", "ui_trigger FillBarEndOut"});
    EXPECT_EQ(ChosenLevels(o), std::vector<int>{0});
    EXPECT_EQ(o.Events("game_state").size(), 2u) << "Playing, then Won, once each";

    // Nothing plays before the start button: untouched, the level waits at its start screen.
    Outcome untouched = Run({"--headless", "--max-seconds", "3"}, "untouched.jsonl", "untouched");
    ASSERT_EQ(untouched.exitCode, 0) << untouched.err;
    EXPECT_EQ(ChosenLevels(untouched), std::vector<int>{0});
    EXPECT_TRUE(untouched.Events("game_state").empty());

    EXPECT_EQ(StoredRecord("GameSave").at("LastLevel"), 2);
    EXPECT_EQ(o.out.rfind("level 1: ", 0), 0u) << o.out;
    EXPECT_NE(o.out.find(", Won in "), std::string::npos) << o.out;
}

TEST_F(WholeGame, SixLevelsAreWonInOrderAndTheSeventhFollowsTheLevelOffset) {
    const LevelList list = SceneLevels();
    ASSERT_GE(list.count, 6);
    Outcome six = Run({"--headless", "--autoplay", "--levels", "6"}, "six.jsonl");
    ASSERT_EQ(six.exitCode, 0) << six.err << six.out;
    EXPECT_EQ(ChosenLevels(six), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    int wins = 0;
    for (const Json& e : six.Events("game_state")) wins += e.at("value") == "Won" ? 1 : 0;
    EXPECT_EQ(wins, 6);
    EXPECT_EQ(six.Events("landing_slot").size(), 6u);
    for (int level = 1; level <= 6; ++level)
        EXPECT_NE(six.out.find("level " + std::to_string(level) + ": "), std::string::npos) << six.out;
    EXPECT_EQ(StoredRecord("GameSave").at("LastLevel"), 7);

    // The next run picks up the saved progress: past the end of the list the cycle starts at the offset.
    Outcome seventh = Run({"--headless", "--autoplay"}, "seventh.jsonl");
    ASSERT_EQ(seventh.exitCode, 0) << seventh.err << seventh.out;
    const int expected = list.count > 6 ? 6 : list.levelOffset;
    EXPECT_EQ(ChosenLevels(seventh), std::vector<int>{expected});
    EXPECT_EQ(StoredRecord("GameSave").at("LastLevel"), 8);
    EXPECT_EQ(seventh.out.rfind("level 7: ", 0), 0u) << seventh.out;
}

TEST_F(WholeGame, SkillDecidesTheShotsAndASeedRepeatsTheRun) {
    auto successes = [](const Outcome& o) {
        int made = 0, all = 0;
        for (const Json& e : o.Events("shot")) {
            ++all;
            made += e.at("success").get<bool>() ? 1 : 0;
        }
        return std::pair{made, all};
    };
    Outcome sure = Run({"--headless", "--autoplay", "--skill", "1", "--seed", "3"}, "sure.jsonl", "sure");
    ASSERT_EQ(sure.exitCode, 0) << sure.err;
    const auto [sureMade, sureAll] = successes(sure);
    // Careless releases on three seeds, so that chance has shots enough to even out.
    int carelessMade = 0, carelessAll = 0;
    for (const std::string seed : {"3", "4", "5"}) {
        Outcome careless = Run({"--headless", "--autoplay", "--skill", "0", "--seed", seed}, "careless" + seed + ".jsonl", "careless" + seed);
        ASSERT_EQ(careless.exitCode, 0) << careless.err;
        const auto [made, all] = successes(careless);
        carelessMade += made;
        carelessAll += all;
    }
    EXPECT_GT(sureAll, 0);
    EXPECT_EQ(sureMade, sureAll);
    EXPECT_GT(carelessAll, 0);
    // Releases that ignore the marker land within the window now and then, far from always.
    EXPECT_LT(carelessMade * 2, carelessAll);

    Outcome again = Run({"--headless", "--autoplay", "--skill", "1", "--seed", "3"}, "again.jsonl", "again");
    EXPECT_TRUE(e2e::Read(dir / "again.jsonl") == e2e::Read(dir / "sure.jsonl")) << "the same seed and skill give the same run";
}

}  // namespace
