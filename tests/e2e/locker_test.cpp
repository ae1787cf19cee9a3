// The locker in the shipped scene through the real engine loop (headless), with the real store in a
// fresh folder and a finger tapping the screen's buttons; and the real program: a damaged locker file
// refused at load, and the computer player buying looks with --autoplay-buys.
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/render/font_atlas.h"
#include "engine/render/text_layout.h"
#include "engine/runtime/runtime.h"
#include "engine/ui/ui.h"
#include "game/autoplay/finger.h"
#include "game/flow/game_manager.h"
#include "game/game_components.h"
#include "game/locker/locker_screen.h"
#include "game/save/helper.h"
#include "game/save/save_manager.h"
#include "program_run.h"
#include "tests/support/temp_dir.h"

namespace {

using engine::Vector2;

// Every locker path in these tests is built on this one, so a renamed card is changed here alone.
// It is wrapped in std::string wherever a suffix follows, because two character pointers cannot be
// added.
constexpr const char* kCard = "LockerCanvas/Panel/Card";

// One launch of the game on a given data folder. A second Game on the same folder plays the part
// of a restart; the first must be gone by then, since Locker() and Save() reach the scene through
// static Instance handles and not through this object's own world.
class Game {
public:
    explicit Game(const std::filesystem::path& dataDir) {
        engine::RuntimeOptions options;
        options.seed = 5;
        options.dataDir = dataDir.string();
        options.screenSize = {540, 960};
        options.registerGame = [](engine::World&) { RegisterGameComponents(); };
        // The callback keeps `this`, so a Game must stay where it was built. Press and Lift change
        // only the finger; the game sees them when the next frame begins.
        options.beforeFrame = [this](engine::World& world) { finger.Apply(world.Input()); };
        _runtime = std::make_unique<engine::Runtime>(std::move(options));
        std::string error;
        // EXPECT and not ASSERT: a fatal assertion returns from the function, which a constructor
        // does not allow.
        EXPECT_TRUE(_runtime->Start(error)) << error;
        Steps(2);
    }

    engine::World& World() { return _runtime->GetWorld(); }
    void Steps(int frames) {
        for (int i = 0; i < frames; ++i) _runtime->Step();
    }
    // A press and a release on the centre of the element at `path`, as a finger taps it.
    void Tap(const std::string& path) {
        const engine::GameObject* object = World().FindByPath(path);
        // A failed ASSERT leaves Tap only. The failure is recorded and the calling test runs on,
        // so the path is printed to tell which tap was lost.
        ASSERT_NE(object, nullptr) << path;
        const engine::UIElement* element = object->GetComponent<engine::UIElement>();
        const engine::Canvas* canvas = element ? element->GetCanvas() : nullptr;
        ASSERT_NE(canvas, nullptr) << path;
        // The centre is taken from the element's present layout and turned into screen
        // coordinates, so a moved button is still hit. A tap takes three frames: one with the
        // finger down, then two after the lift, by the end of which the tests read the result.
        finger.Press(canvas->CanvasToScreen(element->CanvasRect().Center(), World().Input().screenSize));
        Steps(1);
        finger.Lift();
        Steps(2);
    }
    // A missing object or text gives a message holding the path, which matches no expected wording
    // and shows in the failure what was not found.
    std::string TextOf(const std::string& path) {
        const engine::GameObject* object = World().FindByPath(path);
        const engine::Text* text = object ? object->GetComponent<engine::Text>() : nullptr;
        return text ? text->Value() : "(no text at " + path + ")";
    }
    // An object that does not exist counts as not shown, the same as one that is hidden itself or
    // through a parent.
    bool Shown(const std::string& path) {
        const engine::GameObject* object = World().FindByPath(path);
        return object && object->ActiveInHierarchy();
    }
    LockerScreen& Locker() { return *LockerScreen::Instance; }
    SaveManager& Save() { return *SaveManager::Instance; }

    // Declared before the runtime, so it is destroyed after it: the frame callback held by the
    // runtime never outlives the finger it uses.
    Finger finger;

private:
    std::unique_ptr<engine::Runtime> _runtime;
};

// The index counts from 0 within the tab on show, so the same path is a ball's tile or a runner's
// depending on the last tab tapped.
std::string Tile(int i) { return std::string(kCard) + "/Tiles/Tile" + std::to_string(i); }

class LockerScreenPlay : public ::testing::Test {
protected:
    // Made anew for each test and alive for the whole of it, so games started one after the other
    // in a test share one store.
    test_support::TempDir dir;
};

TEST_F(LockerScreenPlay, APurchaseWithTooFewCoinsIsRefusedOnTheScreenAndChangesNothing) {
    Game game(dir.Path());
    ASSERT_FALSE(game.Shown(kCard));
    game.Tap("Runner/Character/StartPanel/LockerButton");
    ASSERT_TRUE(game.Locker().IsOpen());
    EXPECT_EQ(game.TextOf(std::string(kCard) + "/Coins/Count"), "0");
    EXPECT_EQ(game.TextOf(Tile(0) + "/Price"), "In use");
    EXPECT_TRUE(game.Shown(Tile(1) + "/Lock"));
    EXPECT_FALSE(game.Shown(Tile(0) + "/Lock"));

    // A tap on a tile only selects the look and fills the preview; buying takes a second tap, on
    // the action button.
    game.Tap(Tile(1));
    const LockerItem& look = *game.Locker().Selected();
    EXPECT_EQ(game.TextOf(std::string(kCard) + "/Preview/Name"), look.name);
    EXPECT_EQ(game.TextOf(std::string(kCard) + "/Preview/State"), std::to_string(look.price) + " coins");
    EXPECT_EQ(game.TextOf(std::string(kCard) + "/Action/Label"), "Buy  " + std::to_string(look.price));
    game.Tap(std::string(kCard) + "/Action");

    // With a total of 0 the shortfall is the whole price: a look at 60 reads "Need 60 more coins".
    EXPECT_EQ(game.TextOf(std::string(kCard) + "/Preview/State"),
              "Need " + std::to_string(look.price) + " more coins");
    EXPECT_EQ(game.Save().StoreItemState.Items().size(), 0u);
    EXPECT_EQ(game.Save().Coins.Total(), 0);
    // Addresses are compared, so the worn look must be the catalog's own first ball and not merely
    // one that looks like it.
    EXPECT_EQ(&game.Locker().GetLocker()->Worn(LookKind::Ball), &game.Locker().GetLocker()->Catalog().balls[0]);
    EXPECT_TRUE(game.Shown(Tile(1) + "/Lock"));
    // The locker stays over the start screen until it is closed; the level has not begun.
    EXPECT_EQ(GameManager::Instance->GameState(), GameState::Null);
    game.Tap(std::string(kCard) + "/Close");
    EXPECT_FALSE(game.Locker().IsOpen());
    EXPECT_FALSE(game.Shown(kCard));
}

TEST_F(LockerScreenPlay, BoughtLooksAreWornInPlayAndAfterARestart) {
    // Copies: the catalog goes with the scene.
    LockerItem ball, runner;
    {
        Game game(dir.Path());
        // Must cover both purchases below, or the second would be refused and the totals would not
        // match.
        game.Save().Coins.Earn(1000, "won");
        game.Tap("Runner/Character/StartPanel/LockerButton");
        game.Tap(Tile(2));
        ball = *game.Locker().Selected();
        game.Tap(std::string(kCard) + "/Action");
        EXPECT_EQ(game.TextOf(std::string(kCard) + "/Action/Label"), "In use");
        EXPECT_EQ(game.TextOf(Tile(2) + "/Price"), "In use");
        EXPECT_EQ(game.TextOf(Tile(0) + "/Price"), "Owned");
        EXPECT_FALSE(game.Shown(Tile(2) + "/Lock"));
        EXPECT_EQ(game.TextOf(std::string(kCard) + "/Coins/Count"), std::to_string(1000 - ball.price));

        game.Tap(std::string(kCard) + "/RunnersTab");
        EXPECT_TRUE(game.Shown(std::string(kCard) + "/Preview/Runner"));
        EXPECT_FALSE(game.Shown(std::string(kCard) + "/Preview/Ball"));
        game.Tap(Tile(3));
        runner = *game.Locker().Selected();
        ASSERT_EQ(runner.kind, LookKind::Runner);
        game.Tap(std::string(kCard) + "/Action");
        EXPECT_EQ(game.TextOf(std::string(kCard) + "/Preview/Runner/Shirt/Number"), std::to_string(runner.runner.number));

        // A look owned and not worn offers "Use", which costs nothing.
        game.Tap(Tile(0));
        EXPECT_EQ(game.TextOf(std::string(kCard) + "/Action/Label"), "Use");
        const int coins = game.Save().Coins.Total();
        game.Tap(std::string(kCard) + "/Action");
        EXPECT_EQ(ShownRunnerLook().number, game.Locker().GetLocker()->Catalog().runners[0].runner.number);
        EXPECT_EQ(game.Save().Coins.Total(), coins);
        // Puts the bought runner back on, so it is the one worn in play and after the restart. It
        // is owned by now, which is why its price is taken from the total only once.
        game.Tap(Tile(3));
        game.Tap(std::string(kCard) + "/Action");
        game.Tap(std::string(kCard) + "/Close");
        // The start screen's total follows what was spent.
        EXPECT_EQ(game.TextOf("Runner/Character/StartPanel/Coins/Count"), std::to_string(1000 - ball.price - runner.price));

        game.Tap("Runner/Character/StartPanel/StartButton");
        game.Steps(120);
        EXPECT_EQ(GameManager::Instance->GameState(), GameState::Playing);
        EXPECT_EQ(ShownBallLook().pattern, ball.ball.pattern);
        EXPECT_FLOAT_EQ(ShownBallLook().base.g, ball.ball.base.g);
        EXPECT_EQ(ShownRunnerLook().number, runner.runner.number);
        const auto& items = game.Save().StoreItemState.Items();
        // The action button was pressed four times, but two of those presses only put on an owned
        // look, and that adds nothing to the purchases.
        ASSERT_EQ(items.size(), 2u);
        EXPECT_EQ(items[0], StoreItemState::Item(ball.id, 1));
        EXPECT_EQ(items[1], StoreItemState::Item(runner.id, 1));
    }
    // Worn from the first frame of the next launch, whatever was shown last.
    ShowBallLook(BallLook{});
    // The shown looks live outside the scene and survive the first Game. Setting them to defaults
    // means the second launch has to bring the bought ones back from the store.
    ShowRunnerLook(RunnerLook{});
    Game again(dir.Path());
    EXPECT_FLOAT_EQ(ShownBallLook().base.g, ball.ball.base.g);
    EXPECT_FLOAT_EQ(ShownRunnerLook().shirt.r, runner.runner.shirt.r);
}

// Every word of the locker lies inside its own box on the window's screen:
// each look's name and price, the words for an owned and a worn look, the action button's, and the
// refusal of the dearest look with no coins.
TEST_F(LockerScreenPlay, EveryWordFitsItsBoxForEveryLook) {
    engine::render::AtlasImage atlas;
    std::string error;
    ASSERT_TRUE(engine::render::LoadAtlasImage(atlas, error)) << error;
    const engine::render::FontMetrics font(atlas);
    Game game(dir.Path());
    // Enough for tile 1 at 60, which leaves 10: any look dearer than that is then refused and
    // shows its "Need" line, while owned looks are simply put on.
    game.Save().Coins.Earn(70, "won");
    game.Tap("Runner/Character/StartPanel/LockerButton");
    game.Tap(Tile(1));
    game.Tap(std::string(kCard) + "/Action");  // owned and worn: "In use" on its tile and the button
    int checked = 0;
    const auto checkTexts = [&](const std::string& when) {
        const Vector2 screen = game.World().Input().screenSize;
        for (const auto& object : game.World().Objects()) {
            if (object->IsDestroyed() || !object->ActiveInHierarchy()) continue;
            // Searching backwards from position 0 can match only at the very start, so this is a
            // prefix test.
            if (object->Path().rfind("LockerCanvas/", 0) != 0) continue;
            const engine::Text* text = object->GetComponent<engine::Text>();
            const engine::UIElement* element = object->GetComponent<engine::UIElement>();
            const engine::Canvas* canvas = element ? element->GetCanvas() : nullptr;
            if (!text || !canvas || text->Value().empty()) continue;
            engine::Rect glyphs;
            if (!engine::render::HudTextBounds(font, *canvas, screen, *element, *text, glyphs)) continue;
            const engine::Rect box = engine::render::HudBox(*canvas, screen, *element);
            // Counted after all the skips, so the total at the end proves that words were really
            // measured; a renamed canvas would otherwise pass with none.
            ++checked;
            // Only the width is checked, with half a unit of slack on each side: in a box from 100
            // to 200, glyphs from 99.5 to 200.5 still fit.
            EXPECT_TRUE(glyphs.min.x >= box.min.x - 0.5f && glyphs.max.x <= box.max.x + 0.5f)
                << when << ": \"" << text->Value() << "\" at " << object->Path() << " spills out of its box";
        }
    };
    // Appended, not added: GCC 12 at -O2 falsely warns (array-bounds) on a literal added to a temporary.
    const std::string action = std::string(kCard).append("/Action");
    for (const char* tab : {"/BallsTab", "/RunnersTab"}) {
        game.Tap(std::string(kCard).append(tab));
        // Read after the tab is tapped, so that looks[i] and Tile(i) are the same look.
        const auto& looks = game.Locker().GetLocker()->Catalog().Of(game.Locker().Tab());
        for (std::size_t i = 0; i < looks.size(); ++i) {
            game.Tap(Tile(static_cast<int>(i)));
            game.Tap(action);  // too dear: refused on the screen
            checkTexts(looks[i].name);
        }
    }
    EXPECT_GT(checked, 100);
}

class LockerProgram : public e2e::ProgramRun {};

TEST_F(LockerProgram, ADamagedLockerFileIsRefusedAtLoadNamingFileAndField) {
    // The shipped content with one price broken.
    const std::filesystem::path content = dir / "content";
    std::filesystem::copy(HOOPSTACK_SOURCE_DIR "/content", content, std::filesystem::copy_options::recursive);
    std::string catalog = e2e::Read(content / "locker.json");
    const std::string price = "\"price\": 60";
    // The first match is the one replaced, and the message expected below names it as balls[1].
    // Reordering or repricing the shipped catalog means changing this test too.
    ASSERT_NE(catalog.find(price), std::string::npos);
    catalog.replace(catalog.find(price), price.size(), "\"price\": -60");
    test_support::WriteAll(content / "locker.json", catalog);

    ::setenv("HOOPSTACK_CONTENT_DIR", content.c_str(), 1);
    const e2e::Outcome o = Run({"--headless", "--autoplay", "--levels", "1"});
    ::unsetenv("HOOPSTACK_CONTENT_DIR");
    EXPECT_NE(o.exitCode, 0);
    EXPECT_NE(o.err.find("locker.json: balls[1].price: expected a whole number from 1 to 1000000, got -60"),
              std::string::npos)
        << o.err;
}

TEST_F(LockerProgram, TheComputerPlayerBuysTheCheapestLookItCanAffordAndWearsIt) {
    const e2e::Outcome o = Run({"--headless", "--autoplay", "--autoplay-buys", "--levels", "5", "--seed", "3"});
    ASSERT_EQ(o.exitCode, 0) << o.err;
    const std::vector<e2e::Json> buys = o.Events("buy");
    ASSERT_FALSE(buys.empty()) << "five won levels pay for the cheapest look";
    const LockerCatalogLoad load = LoadLockerCatalog("locker.json");
    ASSERT_TRUE(load.catalog) << load.error;
    // 0 stands for no price found yet, and looks that cost nothing are passed over: prices 0, 60,
    // 40 give 60, then 40.
    int lowest = 0;
    for (const auto* list : {&load.catalog->balls, &load.catalog->runners})
        for (const LockerItem& item : *list)
            if (item.price > 0 && (lowest == 0 || item.price < lowest)) lowest = item.price;
    EXPECT_EQ(buys.front().at("price"), lowest);

    // Every purchase is paid for and in the purchases record once; the last one is worn.
    const e2e::Json store = StoredRecord("StoreSave");
    ASSERT_EQ(store.at("Items").size(), buys.size());
    int spent = 0;
    for (std::size_t i = 0; i < buys.size(); ++i) {
        EXPECT_EQ(store["Items"][i].at("Item1"), buys[i].at("item"));
        EXPECT_EQ(store["Items"][i].at("Item2"), 1);
        spent += buys[i].at("price").get<int>();
    }
    EXPECT_EQ(StoredRecord("CoinSave").at("Spent"), spent);
    // The id tells the kind, and the kind which field of the record to read. Only the last
    // purchase is checked, since an earlier look of the same kind may have been replaced by a
    // later one.
    const LockerItem* last = load.catalog->Find(buys.back().at("item").get<int>());
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(StoredRecord("LookSave").at(last->kind == LookKind::Ball ? "Ball" : "Runner"), last->id);
}

}  // namespace
