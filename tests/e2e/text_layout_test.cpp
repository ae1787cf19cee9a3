// The game's text as a player sees it on the window's 540x960 screen and on phones (360x640, 390x844,
// 412x915, a tablet's 820x1180, and a 390x844 phone with a notch and a home bar): the shipped scene
// played by a sure computer player through the first six levels, and at every frame from the scene's
// load (the start screen, the run, the shooting, the finale) to a second into the win screen, the screen
// rectangle of every text drawn (HUD text, slot labels) laid out glyph by glyph as the renderer lays it
// out. No two overlap. Every HUD text, every button and every chip behind a text keeps a margin of 16
// points from the screen's edges, or the device's inset where that is larger, and each chip holds its
// text with room on both sides. Slot labels count while the game shows through, not behind an outcome
// screen's backdrop. The finale bar, which has no target, shows no target marker.
#include <algorithm>
#include <cstdio>
#include <string_view>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/physics/camera.h"
#include "engine/render/font_atlas.h"
#include "engine/render/text_layout.h"
#include "engine/runtime/runtime.h"
#include "engine/ui/ui.h"
#include "game/autoplay/autoplay.h"
#include "game/autoplay/level_recorder.h"
#include "game/endgame/end_game_trigger.h"
#include "game/flow/canvas_controller.h"
#include "game/flow/game_manager.h"
#include "game/game_components.h"
#include "tests/engine/store/store_fixture.h"

namespace {

using engine::Rect;
using engine::Vector2;

// One text as laid out in a single frame. HUD texts and slot labels both use it, with boxes in the
// same screen coordinates, so either kind can be compared with the other.
struct Drawn {
    // Slot labels add their value in quotes after the path. HUD texts keep the bare path, which
    // the exact match in Shows depends on.
    std::string what;  // object path
    Rect box;
};

// Room each side of a chip's text, against the glyphs' height.
constexpr float kChipRoom = 0.35f;

// The comparisons are strict, so boxes that only share an edge do not overlap: x ranges 0 to 10
// and 10 to 20 fail on 10 < 10.
bool Overlap(const Rect& a, const Rect& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

// Corners are rounded to whole units for the fault messages, so two boxes overlapping by a
// fraction can print as if they merely touched.
std::string Describe(const Rect& r) {
    char text[96];
    std::snprintf(text, sizeof text, "(%.0f,%.0f)-(%.0f,%.0f)", static_cast<double>(r.min.x), static_cast<double>(r.min.y),
                  static_cast<double>(r.max.x), static_cast<double>(r.max.y));
    return text;
}

// An outcome screen's backdrop: a HUD image over the whole screen, dark enough to hide the game.
bool GameHidden(engine::World& world, Vector2 screen) {
    for (const auto& object : world.Objects()) {
        if (object->IsDestroyed() || !object->ActiveInHierarchy()) continue;
        const engine::Image* image = object->GetComponent<engine::Image>();
        const engine::UIElement* element = object->GetComponent<engine::UIElement>();
        const engine::Canvas* canvas = element ? element->GetCanvas() : nullptr;
        // An image counts from an alpha of exactly 0.5 upwards. Without a UI element and its
        // canvas there is no box to compute, so such an image is skipped.
        if (!image || !image->IsActiveAndEnabled() || !canvas || image->Color().a < 0.5f) continue;
        const Rect box = engine::render::HudBox(*canvas, screen, *element);
        // The box has to reach every edge: on a 540x960 screen, one ending at x = 539 does not
        // hide the game, while one ending at 540 and 960 does.
        if (box.min.x <= 0 && box.min.y <= 0 && box.max.x >= screen.x && box.max.y >= screen.y) return true;
    }
    return false;
}

// What else must keep inside the margins: buttons (less those that take a tap anywhere on the screen,
// a backdrop) and the chips behind texts; and each chip that does not hold its text.
void BoxesOnScreen(engine::World& world, const engine::render::FontMetrics& font, Vector2 screen, std::vector<Drawn>& boxes,
                   std::vector<std::string>& loose) {
    boxes.clear();
    loose.clear();
    for (const auto& object : world.Objects()) {
        if (object->IsDestroyed() || !object->ActiveInHierarchy()) continue;
        const engine::UIElement* element = object->GetComponent<engine::UIElement>();
        const engine::Canvas* canvas = element ? element->GetCanvas() : nullptr;
        if (!canvas || !canvas->IsActiveAndEnabled() || !element->IsActiveAndEnabled()) continue;
        const Rect box = engine::render::ShownHudBox(engine::AnimatedOffsetsOf(world), *canvas, screen, *element);
        const engine::Button* button = object->GetComponent<engine::Button>();
        const engine::Image* chip = object->GetComponent<engine::Image>();
        const engine::Text* text = object->GetComponent<engine::Text>();
        const bool backdrop = box.Size().x >= screen.x && box.Size().y >= screen.y;
        if (button && button->IsActiveAndEnabled() && !backdrop) boxes.push_back({object->Path() + " (button)", box});
        if (!chip || !chip->IsActiveAndEnabled() || chip->Color().a <= 0 || !text || !text->IsActiveAndEnabled() || text->Value().empty())
            continue;
        boxes.push_back({object->Path() + " (chip)", box});
        Rect glyphs;
        if (!engine::render::HudTextBounds(font, *canvas, screen, *element, *text, glyphs, engine::AnimatedOffsetsOf(world))) continue;
        const float room = glyphs.Size().y * kChipRoom;
        if (glyphs.min.x - room < box.min.x || glyphs.max.x + room > box.max.x || glyphs.min.y < box.min.y || glyphs.max.y > box.max.y)
            loose.push_back(object->Path() + " \"" + text->Value() + "\" " + Describe(glyphs) + " crowds its chip " + Describe(box));
    }
}

// Returns the HUD texts and fills `labels` with the slot labels of the same frame. The vector is
// cleared first, so nothing carries over from an earlier call.
std::vector<Drawn> TextsOnScreen(engine::World& world, const engine::render::FontMetrics& font, Vector2 screen,
                                 std::vector<Drawn>& labels) {
    std::vector<Drawn> hud;
    labels.clear();
    const engine::Camera* camera = engine::Camera::Main(world);
    // Worked out once, ahead of the loop, because it walks all the world's objects itself.
    const bool gameShows = !GameHidden(world, screen);
    for (const auto& object : world.Objects()) {
        if (object->IsDestroyed() || !object->ActiveInHierarchy()) continue;
        // Shared by both branches below, and read only after a bounds call has returned true for
        // it.
        Rect box;
        if (const engine::Text* text = object->GetComponent<engine::Text>(); text && text->IsActiveAndEnabled()) {
            const engine::UIElement* element = object->GetComponent<engine::UIElement>();
            const engine::Canvas* canvas = element ? element->GetCanvas() : nullptr;
            if (canvas && canvas->IsActiveAndEnabled() &&
                engine::render::HudTextBounds(font, *canvas, screen, *element, *text, box, engine::AnimatedOffsetsOf(world)))
                hud.push_back({object->Path(), box});
        }
        if (const engine::Text3D* label = object->GetComponent<engine::Text3D>();
            gameShows && camera && label && label->IsActiveAndEnabled() && !label->Value().empty() &&
            engine::render::Text3DScreenBounds(font, *camera, *label, box)) {
            // A label partly on the screen is kept with its full box, and one wholly outside is
            // dropped. HUD texts get no such filter, because leaving the screen is itself a fault
            // the test reports.
            const bool onScreen = box.max.x > 0 && box.min.x < screen.x && box.max.y > 0 && box.min.y < screen.y;
            if (onScreen) labels.push_back({object->Path() + " \"" + label->Value() + "\"", box});
        }
    }
    return hud;
}

struct ScreenCase {
    int width, height;
    engine::ScreenInsets insets = {};  // pixels
};

class PlayText : public ::testing::TestWithParam<ScreenCase> {};

// Whether a HUD text of this path was drawn.
bool Shows(const std::vector<Drawn>& hud, std::string_view path) {
    return std::any_of(hud.begin(), hud.end(), [&](const Drawn& d) { return d.what == path; });
}

TEST_P(PlayText, NoTwoTextsOverlapInAnyFrameOfSixLevels) {
    engine::render::AtlasImage atlas;
    std::string error;
    ASSERT_TRUE(engine::render::LoadAtlasImage(atlas, error)) << error;
    const engine::render::FontMetrics font(atlas);
    const Vector2 screen{static_cast<float>(GetParam().width), static_cast<float>(GetParam().height)};
    // 16 points from each edge (a point is a pixel here), or the inset where that is larger.
    const engine::ScreenInsets& inset = GetParam().insets;
    const Rect safe{{std::max(16.0f, inset.left), std::max(16.0f, inset.bottom)},
                    {screen.x - std::max(16.0f, inset.right), screen.y - std::max(16.0f, inset.top)}};
    const auto outside = [&](const Rect& r) {
        // Half a pixel for the layout's rounding.
        return r.min.x < safe.min.x - 0.5f || r.min.y < safe.min.y - 0.5f || r.max.x > safe.max.x + 0.5f || r.max.y > safe.max.y + 0.5f;
    };
    std::vector<Drawn> boxes;
    std::vector<std::string> loose;

    const test_support::TempDir dir;
    Autoplay player({.skill = 1, .seed = 1});
    LevelRecorder recorder;
    std::vector<std::string> faults;
    int framesChecked = 0, labelFrames = 0, finales = 0, runFrames = 0, shootingFrames = 0, wordFrames = 0,
        meterFrames = 0;
    float checkUntil = -1;
    bool inFinale = false;

    engine::RuntimeOptions options;
    options.seed = 1;
    options.dataDir = (dir.Path() / "data").string();
    options.screenSize = screen;
    options.safeInsets = GetParam().insets;
    options.maxSeconds = 6 * 400.0;
    options.registerGame = [](engine::World&) { RegisterGameComponents(); };
    options.beforeFrame = [&](engine::World& world) {
        recorder.Observe(world);
        const GameManager* game = GameManager::Instance.Get();
        const float now = world.TimeSinceLevelLoad();
        bool finaleOn = false;
        for (const auto& object : world.Objects())
            if (const EndGameTrigger* line = object && !object->IsDestroyed() ? object->GetComponent<EndGameTrigger>() : nullptr;
                line && object->ActiveInHierarchy() && line->IsEndGameStarted())
                finaleOn = true;
        if (finaleOn && !inFinale) ++finales;
        inFinale = finaleOn;
        if (game && game->GameState() != GameState::Playing && game->GameState() != GameState::Null && checkUntil < 0)
            checkUntil = now + 1;
        if (game && game->GameState() == GameState::Null) checkUntil = -1;
        const bool check = checkUntil < 0 || now <= checkUntil;
        if (finaleOn && faults.size() < 20)
            if (CanvasController* canvas = CanvasController::Instance.Get())
                if (const engine::Image* marker = canvas->CanvasFillScreenEndGame().TargetImage.Get();
                    marker && marker->GetGameObject().ActiveInHierarchy())
                    faults.push_back("the finale bar shows a target marker, which means nothing there");
        if (check && faults.size() < 20) {
            std::vector<Drawn> labels;
            const std::vector<Drawn> hud = TextsOnScreen(world, font, screen, labels);
            ++framesChecked;
            labelFrames += labels.empty() ? 0 : 1;
            const bool shootingHud = Shows(hud, "Canvas/HudPanel/Hud/TopLeft/Score");
            runFrames += Shows(hud, "Canvas/HudPanel/Hud/TopLeft/Level") && !shootingHud ? 1 : 0;
            shootingFrames += shootingHud && !finaleOn ? 1 : 0;
            wordFrames += Shows(hud, "Canvas/HudPanel/Hud/Word") ? 1 : 0;
            meterFrames += Shows(hud, "Canvas/FinalePanel/Bar/Tap") && Shows(hud, "Canvas/FinalePanel/Bar/Slot") ? 1 : 0;
            const std::string when = "level " + std::to_string(game->LevelIndex() + 1) + " at " + std::to_string(now) + " s: ";
            BoxesOnScreen(world, font, screen, boxes, loose);
            for (const std::string& fault : loose) faults.push_back(when + fault);
            for (const Drawn& box : boxes)
                if (outside(box.box)) faults.push_back(when + box.what + " " + Describe(box.box) + " leaves the margins " + Describe(safe));
            for (std::size_t i = 0; i < hud.size(); ++i) {
                const Rect& a = hud[i].box;
                if (outside(a)) faults.push_back(when + hud[i].what + " " + Describe(a) + " leaves the margins " + Describe(safe));
                for (std::size_t j = i + 1; j < hud.size(); ++j)
                    if (Overlap(a, hud[j].box)) faults.push_back(when + hud[i].what + " over " + hud[j].what);
                for (const Drawn& label : labels)
                    if (Overlap(a, label.box))
                        faults.push_back(when + hud[i].what + " " + Describe(a) + " over " + label.what + " " + Describe(label.box));
            }
            for (std::size_t i = 0; i < labels.size(); ++i)
                for (std::size_t j = i + 1; j < labels.size(); ++j)
                    if (Overlap(labels[i].box, labels[j].box))
                        faults.push_back(when + labels[i].what + " " + Describe(labels[i].box) + " over " + labels[j].what +
                                         " " + Describe(labels[j].box));
        }
        player.BeforeFrame(world);
    };
    {
        engine::Runtime runtime(std::move(options));
        ASSERT_TRUE(runtime.Start(error)) << error;
        while (recorder.Wins() < 6 && runtime.Step()) {
        }
    }
    ASSERT_EQ(recorder.Wins(), 6);
    EXPECT_EQ(finales, 6);
    EXPECT_GT(framesChecked, 6 * 120);
    EXPECT_GT(labelFrames, 6 * 60) << "the slot labels were hardly ever on the screen";
    // Every part of the HUD was on the screen for a good while, so the checks above saw it.
    EXPECT_GT(runFrames, 6 * 600) << "the run's HUD";
    EXPECT_GT(shootingFrames, 6 * 300) << "the shooting HUD";
    EXPECT_GT(wordFrames, 6 * 60) << "the shot words";
    EXPECT_GT(meterFrames, 6 * 120) << "the finale's tap meter";
    for (const std::string& fault : faults) ADD_FAILURE() << fault;
}

INSTANTIATE_TEST_SUITE_P(Screens, PlayText,
                         ::testing::Values(ScreenCase{540, 960}, ScreenCase{360, 640}, ScreenCase{390, 844}, ScreenCase{412, 915},
                                           ScreenCase{820, 1180},
                                           // A notch and a home bar, at one pixel a point.
                                           ScreenCase{390, 844, {.left = 0, .top = 47, .right = 0, .bottom = 34}}),
                         [](const auto& info) {
                             const bool inset = info.param.insets.top > 0 || info.param.insets.bottom > 0;
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height) + (inset ? "Notched" : "");
                         });

}  // namespace
