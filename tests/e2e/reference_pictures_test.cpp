// The reference pictures: the real program's --screenshot at 540x960 of the first level at its start,
// in the run, at the vacuum machine, while shooting with a word up, in the finale and on the win screen;
// of the run and the shooting of the third and fifth levels (the desert's and the snow's colours); played
// by a careless player on the second level (which it loses by the pass rule), the lose screen; by one
// that only taps (no basket), the draw screen; the settings panel opened by a tap on the gear; and a
// phone held sideways (844x390, drawn 960x444). They are kept in build/pictures/ to be looked at, and
// checked for what pixels can tell whatever the game's look:
//   - a picture, not a flat fill: spread in brightness and several distinct hues;
//   - the HUD is there: the same play run in this process at the same frame gives the HUD's layout
//     (each shown image and text, where the renderer puts it, in draw order), and each opaque image
//     shows its colour over most of what nothing later covers, each text its colour inside its glyphs'
//     box, which lies on the picture;
//   - every text reads: its colour against the pixels just round its glyphs (what lies behind it as
//     drawn, an outline included) has a contrast of at least 4.5:1.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/world.h"
#include "engine/render/font_atlas.h"
#include "engine/render/text_layout.h"
#include "engine/runtime/runtime.h"
#include "engine/ui/ui.h"
#include "game/autoplay/autoplay.h"
#include "game/flow/game_manager.h"
#include "game/game_components.h"
#include "game/save/helper.h"
#include "tests/engine/render/png_reader.h"
#include "tests/engine/render/virtual_display.h"
#include "tests/engine/store/store_fixture.h"
#include "tests/support/program_folder.h"

namespace {

namespace fs = std::filesystem;
using engine::Color;
using engine::Rect;
using engine::Vector2;

constexpr Vector2 kWindow{540, 960};
constexpr std::uint32_t kSeed = 1;
constexpr float kSkill = 1;

// What the HUD draws at one frame, in draw order.
struct HudPiece {
    std::string path;
    Rect box;  // pixels, origin bottom-left
    Color color;
    bool text = false;
};

// The HUD as the renderer walks it: top canvases in object order, each depth first, an element's image
// (or a plain button) under its text.
void Collect(const engine::render::FontMetrics& font, const engine::AnimatedOffsets* offsets, const engine::Canvas& canvas,
             const engine::Transform& node, Vector2 screen, std::vector<HudPiece>& out) {
    const engine::GameObject& object = node.GetGameObject();
    if (object.IsDestroyed() || !object.ActiveInHierarchy()) return;
    if (const engine::UIElement* element = object.GetComponent<engine::UIElement>(); element && element->IsActiveAndEnabled()) {
        const Rect box = engine::render::ShownHudBox(offsets, canvas, screen, *element);
        if (const engine::Image* image = object.GetComponent<engine::Image>(); image && image->IsActiveAndEnabled()) {
            Rect filled = box;
            if (image->FillMethod() == engine::ImageFillMethod::Horizontal) filled.max.x = box.min.x + box.Size().x * image->FillAmount();
            else filled.max.y = box.min.y + box.Size().y * image->FillAmount();
            if (image->FillAmount() > 0) out.push_back({object.Path(), filled, image->Color()});
        } else if (const engine::Button* button = object.GetComponent<engine::Button>(); button && button->IsActiveAndEnabled()) {
            out.push_back({object.Path(), box, {0.95f, 0.95f, 0.95f, button->Interactable() ? 1.0f : 0.5f}});
        }
        const engine::Text* text = object.GetComponent<engine::Text>();
        Rect glyphs;
        if (text && text->IsActiveAndEnabled() && !text->Value().empty() &&
            engine::render::HudTextBounds(font, canvas, screen, *element, *text, glyphs, offsets))
            out.push_back({object.Path() + " \"" + text->Value() + "\"", glyphs, text->Color(), true});
    }
    for (const engine::Transform* child : node.Children()) Collect(font, offsets, canvas, *child, screen, out);
}

std::vector<HudPiece> HudOf(const engine::render::FontMetrics& font, engine::World& world, Vector2 screen) {
    std::vector<HudPiece> out;
    for (const auto& object : world.Objects()) {
        if (object->IsDestroyed() || !object->ActiveInHierarchy()) continue;
        const engine::Canvas* canvas = object->GetComponent<engine::Canvas>();
        if (!canvas || !canvas->IsActiveAndEnabled()) continue;
        const engine::Transform* parent = object->GetTransform().Parent();
        if (parent && parent->GetGameObject().GetComponentInParent<engine::Canvas>()) continue;
        Collect(font, engine::AnimatedOffsetsOf(world), *canvas, object->GetTransform(), screen, out);
    }
    return out;
}

struct Moment {
    std::string name;
    long frame = 0;
    std::vector<HudPiece> hud;
};

// One play of the first level in this process, as the program plays it with the same options; `at`
// names the frame of each moment from what has happened so far (-1: not yet). The HUD of each moment
// is kept at its frame.
struct Play {
    std::uint32_t seed = kSeed;
    Vector2 screen = kWindow;
    int hues = 3;  // the distinct hues its pictures show at least
    std::string script;  // empty: the autoplay
    float skill = kSkill;
    int level = 1;       // the saved level the play starts on
    std::vector<std::pair<std::string, std::function<long(engine::World&, long frame)>>> moments;
};

// The frame at which `happened` first held, plus `after`.
std::function<long(engine::World&, long)> After(std::function<bool(engine::World&)> happened, long after) {
    auto first = std::make_shared<long>(-1);
    return [happened = std::move(happened), after, first](engine::World& world, long frame) {
        if (*first < 0 && happened(world)) *first = frame;
        return *first < 0 ? -1 : *first + after;
    };
}

std::string StateOf(engine::World& world, const std::string& path) {
    const engine::GameObject* object = world.FindByPath(path);
    const engine::Animator* animator = object ? object->GetComponent<engine::Animator>() : nullptr;
    return animator ? animator->CurrentStateName() : "";
}

bool Holds(engine::World& world, const std::string& path) {
    const engine::GameObject* object = world.FindByPath(path);
    return object && object->ActiveInHierarchy();
}

// A data folder whose saved progress is `level`, as the game stores it; a fresh one for level 1.
void SaveLevel(const fs::path& data, int level) {
    fs::remove_all(data);
    if (level == 1) return;
    std::unique_ptr<engine::PreferencesStore> store = engine::OpenFileStore(data);
    if (std::optional<std::string> text = Helper::Encrypt("{\"LastLevel\":" + std::to_string(level) + "}"))
        store->SetString("GameSave", *text);
    store->Save();
}

// The play in this process: its runtime starts from nothing of the plays before it, as the program does.
std::vector<Moment> Rehearse(const engine::render::FontMetrics& font, const Play& play, const fs::path& dir, std::string& error) {
    SaveLevel(dir / "rehearsal-data", play.level);
    engine::RuntimeOptions options;
    options.seed = play.seed;
    options.dataDir = (dir / "rehearsal-data").string();
    options.screenSize = play.screen;
    options.registerGame = [](engine::World&) { RegisterGameComponents(); };
    options.scriptPath = play.script;
    Autoplay player({.skill = play.skill, .seed = play.seed});
    if (play.script.empty()) options.autoplay = [&player](engine::World& world) { player.BeforeFrame(world); };
    options.maxSeconds = 600;
    std::vector<Moment> moments;
    engine::Runtime runtime(std::move(options));
    if (!runtime.Start(error)) return moments;
    std::map<std::string, bool> taken;
    long frame = 0;
    while (moments.size() < play.moments.size() && runtime.Step()) {
        ++frame;
        for (const auto& [name, at] : play.moments)
            if (!taken[name] && at(runtime.GetWorld(), frame) == frame) {
                taken[name] = true;
                moments.push_back({name, frame, HudOf(font, runtime.GetWorld(), play.screen)});
            }
    }
    if (moments.size() < play.moments.size()) error = "the play ended before every moment came";
    return moments;
}

// Brightness spread and the hues that hold a share of the picture's colourful pixels.
struct Spread {
    double brightnessDeviation = 0;
    int hues = 0;
};

Spread SpreadOf(const render_test::Picture& p) {
    double sum = 0, squares = 0;
    int hueCount[24] = {};
    const std::size_t n = p.rgba.size() / 4;
    for (std::size_t i = 0; i < p.rgba.size(); i += 4) {
        const double r = p.rgba[i] / 255.0, g = p.rgba[i + 1] / 255.0, b = p.rgba[i + 2] / 255.0;
        const double luma = 0.299 * r + 0.587 * g + 0.114 * b;
        sum += luma, squares += luma * luma;
        const double hi = std::max({r, g, b}), lo = std::min({r, g, b});
        if (hi < 0.15 || hi - lo < 0.25 * hi) continue;  // dark or grey
        double hue = hi == r ? (g - b) / (hi - lo) : hi == g ? 2 + (b - r) / (hi - lo) : 4 + (r - g) / (hi - lo);
        hue = std::fmod(hue + 6, 6);
        ++hueCount[std::min(23, static_cast<int>(hue * 4))];  // 15 degrees each
    }
    Spread s;
    const double mean = sum / static_cast<double>(n);
    s.brightnessDeviation = std::sqrt(std::max(0.0, squares / static_cast<double>(n) - mean * mean));
    for (int count : hueCount) s.hues += count >= static_cast<int>(n / 1000) ? 1 : 0;  // 0.1% of the picture
    return s;
}

// What the picture shows of the HUD at its moment; faults in words.
std::vector<std::string> CheckHud(const render_test::Picture& p, const std::vector<HudPiece>& hud) {
    std::vector<std::string> faults;
    const int kWidth = p.width, kHeight = p.height;
    const auto covers = [](const Rect& r, int x, int y) {
        return x + 0.5f >= r.min.x && x + 0.5f < r.max.x && y + 0.5f >= r.min.y && y + 0.5f < r.max.y;
    };
    for (std::size_t i = 0; i < hud.size(); ++i) {
        const HudPiece& d = hud[i];
        if (d.text && (d.box.min.x < -0.5f || d.box.min.y < -0.5f || d.box.max.x > kWidth + 0.5f || d.box.max.y > kHeight + 0.5f))
            faults.push_back(d.path + " leaves the picture");
        if (d.color.a < 0.9f) continue;  // see-through: its pixels are its colour and what lies below
        int seen = 0, matching = 0;
        const int x0 = std::max(0, static_cast<int>(d.box.min.x)), x1 = std::min(kWidth, static_cast<int>(std::ceil(d.box.max.x)));
        const int y0 = std::max(0, static_cast<int>(d.box.min.y)), y1 = std::min(kHeight, static_cast<int>(std::ceil(d.box.max.y)));
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                if (!covers(d.box, x, y)) continue;
                bool hidden = false;
                for (std::size_t j = i + 1; j < hud.size() && !hidden; ++j)
                    hidden = !hud[j].text && covers(hud[j].box, x, y);
                // A text's own glyphs are what is looked for; other texts only hide an image's pixels.
                for (std::size_t j = i + 1; j < hud.size() && !hidden && !d.text; ++j)
                    hidden = hud[j].text && covers(hud[j].box, x, y);
                if (hidden) continue;
                ++seen;
                matching += render_test::Near(p.At(x, kHeight - 1 - y), d.color, 0.1f) ? 1 : 0;
            }
        // Too little of it shows to tell: a piece this small (a tooth or the body of the settings gear) can
        // be hidden by two or three papers of the win's confetti, which is drawn over the HUD.
        if (seen < 350) continue;
        const float share = static_cast<float>(matching) / static_cast<float>(seen);
        if (d.text ? share < 0.02f : share < 0.5f)
            faults.push_back(d.path + ": " + std::to_string(static_cast<int>(share * 100)) + "% of its " + std::to_string(seen) +
                             " pixels in its colour");
    }
    return faults;
}

// Relative luminance of an sRGB colour.
double Luminance(double r, double g, double b) {
    const auto linear = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
}

double ContrastRatio(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

// Each text against what lies behind it in its glyphs' box as drawn: the box's pixels far from the
// text's colour (not its glyphs, nor their soft edges), by the median of their luminance, need a
// contrast of 4.5:1 with the text's colour; a box that is mostly the text's own colour has lost its
// text in what is behind it. Texts half see-through (a word fading out) or under a later image (a
// backdrop, a card) are not judged.
std::vector<std::string> CheckContrast(const render_test::Picture& p, const std::vector<HudPiece>& hud) {
    std::vector<std::string> faults;
    const auto distance = [](Color a, Color b) { return std::max({std::fabs(a.r - b.r), std::fabs(a.g - b.g), std::fabs(a.b - b.b)}); };
    for (std::size_t i = 0; i < hud.size(); ++i) {
        const HudPiece& d = hud[i];
        if (!d.text || d.color.a < 0.9f) continue;
        const Vector2 centre = d.box.Center();
        bool covered = false;
        for (std::size_t j = i + 1; j < hud.size() && !covered; ++j)
            covered = !hud[j].text && hud[j].color.a >= 0.5f && hud[j].box.Contains(centre);
        if (covered) continue;
        const int x0 = std::max(0, static_cast<int>(d.box.min.x)), x1 = std::min(p.width, static_cast<int>(std::ceil(d.box.max.x)));
        const int y0 = std::max(0, static_cast<int>(d.box.min.y)), y1 = std::min(p.height, static_cast<int>(std::ceil(d.box.max.y)));
        int own = 0, all = 0;
        std::vector<double> behind;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const Color c = p.At(x, p.height - 1 - y);
                ++all;
                const float off = distance(c, d.color);
                if (off <= 0.12f) ++own;
                else if (off > 0.25f) behind.push_back(Luminance(c.r, c.g, c.b));
            }
        if (all < 100) continue;  // too small to judge
        const double text = Luminance(d.color.r, d.color.g, d.color.b);
        if (own > all * 6 / 10 || behind.size() < 20) {
            faults.push_back(d.path + ": " + std::to_string(own * 100 / all) + "% of its box is its own colour");
            continue;
        }
        std::nth_element(behind.begin(), behind.begin() + static_cast<long>(behind.size() / 2), behind.end());
        const double ratio = ContrastRatio(text, behind[behind.size() / 2]);
        if (ratio < 4.5) {
            char figure[32];
            std::snprintf(figure, sizeof figure, "%.2f", ratio);
            faults.push_back(d.path + ": contrast " + figure + ":1 against what lies behind it");
        }
    }
    return faults;
}

class ReferencePictures : public test_support::ProgramFolderTest {
protected:
    void SetUp() override {
        REQUIRE_DISPLAY();
        ProgramFolderTest::SetUp();
        pictures = fs::path(HOOPSTACK_BINARY_DIR) / "pictures";
        fs::create_directories(pictures);
    }
    // The program's picture at `frame`, from a new player's save.
    render_test::Picture Shoot(const Moment& moment, const Play& play) {
        const std::string& script = play.script;
        const fs::path file = pictures / (moment.name + ".png");
        fs::remove(file);
        SaveLevel(dir / "data", play.level);
        std::vector<std::string> args{"--screenshot", file.string(), "--frames", std::to_string(moment.frame),
                                      "--screen", std::to_string(static_cast<int>(play.screen.x)) + "x" +
                                                      std::to_string(static_cast<int>(play.screen.y)),
                                      "--seed", std::to_string(play.seed), "--data-dir", (dir / "data").string()};
        if (script.empty()) args.insert(args.end(), {"--autoplay", "--skill", std::to_string(play.skill)});
        else args.insert(args.end(), {"--script", script});
        // The display stays: the picture is drawn in a hidden window.
        const std::string display = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
        const test_support::ProgramOutcome o = Exec(args, "DISPLAY='" + display + "'");
        EXPECT_EQ(o.exitCode, 0) << o.err;
        render_test::Picture p;
        EXPECT_TRUE(p.Load(file)) << file;
        return p;
    }
    fs::path pictures;
};

TEST_F(ReferencePictures, EachMomentOfTheFirstLevelIsAPictureWithItsHud) {
    engine::render::AtlasImage atlas;
    std::string error;
    ASSERT_TRUE(engine::render::LoadAtlasImage(atlas, error)) << error;
    const engine::render::FontMetrics font(atlas);

    const auto playing = [](engine::World& w) { return Holds(w, "Runner") && StateOf(w, "Runner/Character") == "Run"; };
    const auto ui = [](std::string state) { return [state](engine::World& w) { return StateOf(w, "Canvas") == state; }; };
    const auto machineTakes = [](engine::World& w) {
        for (const auto& o : w.Objects())
            if (!o->IsDestroyed() && o->ActiveInHierarchy() && o->Name() == "Machine")
                if (const engine::Animator* a = o->GetComponent<engine::Animator>();
                    a && a->ControllerData() && a->CurrentStateIndex() != a->ControllerData()->defaultState)
                    return true;
        return false;
    };
    const auto levelShown = [](int index) {
        return [index](engine::World&) { return GameManager::Instance && GameManager::Instance->LevelIndex() == index; };
    };
    const auto both = [](auto a, auto b) { return [a, b](engine::World& w) { return a(w) && b(w); }; };
    // A word has popped and is fully up (its pop takes a quarter second).
    const auto wordUp = [](engine::World& w) { return Holds(w, "Canvas/HudPanel/Hud/Word"); };
    Play level;
    level.moments = {{"start", [](engine::World&, long frame) { return frame == 10 ? 10L : -1L; }},
                     {"run", After(playing, 120)},
                     {"machine", After(machineTakes, 20)},
                     {"shooting", After(wordUp, 18)},
                     {"finale", After([](engine::World& w) { return StateOf(w, "Canvas").rfind("FillBarEnd", 0) == 0; }, 60)},
                     {"win", After(ui("WinShown"), 40)},
                     // The third and fifth layouts: the desert's colours, then the snow's.
                     {"desert-run", After(both(levelShown(2), playing), 240)},
                     {"desert-shooting", After(both(levelShown(2), wordUp), 18)},
                     {"snow-run", After(both(levelShown(4), playing), 240)},
                     {"snow-shooting", After(both(levelShown(4), wordUp), 18)},
                     {"snow-finale", After(both(levelShown(4), [](engine::World& w) { return StateOf(w, "Canvas").rfind("FillBarEnd", 0) == 0; }), 60)}};
    // A careless player on the second level, where a star asks for more than the first one's basket:
    // the level is lost by the pass rule, on the lose screen that says why.
    Play lose;
    lose.skill = 0;
    lose.level = 2;
    lose.moments = {{"lose", After(ui("Lose"), 60)}};
    // Quick taps all through: no steering, and every release at the basket far below the target.
    Play draw;
    std::string taps = "0.5 down 270 370\n0.6 up\n";
    for (int i = 0; i < 200; ++i) {
        const double at = 1.5 + 0.7 * i;
        taps += std::to_string(at) + " down 270 300\n" + std::to_string(at + 0.05) + " up\n";
    }
    draw.script = Write("taps.txt", taps).string();
    draw.moments = {{"draw", After(ui("Draw"), 60)}};
    // A tap in the top right corner, on the gear.
    Play settings;
    settings.script = Write("gear.txt", "0.5 down 504 924\n0.55 up\n").string();
    settings.moments = {{"settings", After([](engine::World& w) { return Holds(w, "SettingsCanvas/Panel"); }, 20)}};
    // A phone held sideways, as the window draws it: 844x390 at a long side of 960.
    Play sideways;
    sideways.screen = {960, 444};
    sideways.hues = 2;  // a dark screen with its words and a drawn phone
    sideways.moments = {{"sideways", [](engine::World&, long frame) { return frame == 30 ? 30L : -1L; }}};

    for (const Play* play : {&level, &lose, &draw, &settings, &sideways}) {
        const std::vector<Moment> moments = Rehearse(font, *play, dir, error);
        ASSERT_EQ(moments.size(), play->moments.size()) << error;
        for (const Moment& moment : moments) {
            SCOPED_TRACE(moment.name + " at frame " + std::to_string(moment.frame));
            const render_test::Picture p = Shoot(moment, *play);
            ASSERT_EQ(p.width, static_cast<int>(play->screen.x));
            ASSERT_EQ(p.height, static_cast<int>(play->screen.y));
            const Spread spread = SpreadOf(p);
            EXPECT_GT(spread.brightnessDeviation, 0.05) << "next to no light and dark";
            EXPECT_GE(spread.hues, play->hues) << "hardly any colours";
            EXPECT_GE(moment.hud.size(), 3u) << "the HUD shows next to nothing";
            for (const std::string& fault : CheckHud(p, moment.hud)) ADD_FAILURE() << fault;
            for (const std::string& fault : CheckContrast(p, moment.hud)) ADD_FAILURE() << fault;
        }
    }
}

}  // namespace
