// The hoopstack page: the game in a browser, driven by the browser's animation frames. The page
// (web/index.html) turns its address's parameters into the arguments of a command line:
//
//   ?autoplay        the computer plays (game/autoplay), at a fixed 1/60 s per frame as headless runs do
//   ?speed=N         with autoplay: N frames per frame drawn (1..16), for a quick look at a whole level
//   ?levels=N        with autoplay: after N levels won the computer lets go, on the win screen
//   ?seed=N ?skill=S ?autoplay-buys as on the command line
//   ?script=TEXT     replays an input script (the text itself) as the headless program does: 1/60 s
//                    frames on a screen of ?screen=WxH (default 1080x1920), the page's touches unheard
//   ?script=~PACKED  a shared replay (the win screen's Share): the page unpacks it and it plays as above,
//                    on a store in memory, so the visitor's own progress is untouched
//   ?trace           records the trace, which hoopstack_trace() hands back as JSONL text
//   ?max-seconds=T   as on the command line: after T simulated seconds the game quits
//
// For the same script (or autoplay), seed and number of frames the trace is the headless program's,
// line for line.
//
// Progress lives in the page's localStorage (engine/store/web_store.h). hoopstack_status() tells the
// page's scripts (and the browser test) how the game stands.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/command_line.h"
#include "app/game_session.h"
#include "engine/core/content.h"
#include "engine/audio/audio.h"
#include "engine/core/text_file.h"
#include "engine/platform/haptics_backend.h"
#include "engine/platform/web_audio.h"
#include "engine/platform/web_haptics.h"
#include "engine/platform/share.h"
#include "engine/platform/web_platform.h"
#include "engine/replay/replays.h"
#include "engine/render/gl.h"
#include "engine/render/render.h"
#include "engine/runtime/runtime.h"
#include "engine/store/web_store.h"
#include "engine/ui/ui.h"
#include "engine/anim/anim.h"
#include "game/art/game_models.h"
#include "game/flow/game_manager.h"
#include "game/flow/settings_panel.h"
#include "game/flow/turn_phone_screen.h"
#include "game/input/user_input.h"
#include "game/runner/stack_controller.h"
#include "game/save/save_manager.h"

namespace {

constexpr const char* kStoragePrefix = "hoopstack.";
constexpr int kMaxSpeed = 16;
// Where the page's script text and the trace live in the page's file system.
constexpr const char* kScriptFile = "/input.txt";
// hoopstack.trace() hands over at most this much (a page left on autoplay for days).
constexpr std::size_t kMaxTraceBytes = 256 * engine::kMiB;

// Tells the page that a picture is on the screen, and when (for the time to the first frame).
EM_JS(void, hoopstack_first_frame_drawn, (), {
    if (typeof window !== "undefined") {
        window.hoopstackFirstFrame = performance.now();
        if (typeof window.hoopstackOnFirstFrame === "function") window.hoopstackOnFirstFrame();
    }
});

// The page shows its failure screen: `kind` picks the player's words ("content", "graphics", "stopped"),
// the message is the developer's, for the console.
EM_JS(void, hoopstack_show_failure, (const char* kind, const char* message), {
    if (typeof window !== "undefined" && typeof window.hoopstackFailed === "function")
        window.hoopstackFailed(UTF8ToString(kind), UTF8ToString(message));
});

// The win screen's Share: the page makes a link of the replay and copies it (web/index.html), then
// reports through hoopstack_share_result.
EM_JS(void, hoopstack_share_replay, (const char* text), {
    if (typeof window !== "undefined" && typeof window.hoopstackShareReplay === "function")
        window.hoopstackShareReplay(UTF8ToString(text));
    else
        Module._hoopstack_share_result(0);
});

struct WebApp {
    std::unique_ptr<engine::WebPlatform> platform;
    std::unique_ptr<engine::Renderer> renderer;
    engine::WebAudioBackend* audio = nullptr;  // installed as the audio backend, which owns it
    std::unique_ptr<GameSession> session;
    std::unique_ptr<engine::Runtime> runtime;
    bool replay = false;    // a script plays, on the headless platform
    std::string tracePath;
    int speed = 1;
    std::int64_t drawn = 0;
    std::size_t printed = 0;
    int resumesSeen = 0;
    float lastStep = 0;     // seconds the last frame advanced the game
    float resumeStep = -1;  // ... and the first frame after the latest resume
    std::string status;     // hoopstack_status's text, kept until the next call
    std::string trace;      // hoopstack_trace's text, likewise
};

WebApp* app = nullptr;

int Fail(const char* kind, const std::string& message) {
    std::fprintf(stderr, "hoopstack: %s\n", message.c_str());
    hoopstack_show_failure(kind, message.c_str());
    return EXIT_FAILURE;
}

// "--speed N" is the page's own; the rest is the program's command line.
bool TakeSpeed(std::vector<std::string>& args, int& speed, std::string& error) {
    for (auto it = args.begin(); it != args.end(); ++it) {
        if (*it != "--speed") continue;
        const std::string value = it + 1 != args.end() ? *(it + 1) : "";
        char* end = nullptr;
        const long n = std::strtol(value.c_str(), &end, 10);
        if (value.empty() || *end != '\0' || n < 1 || n > kMaxSpeed) {
            error = "--speed wants a whole number from 1 to " + std::to_string(kMaxSpeed) + ", not '" + value + "'";
            return false;
        }
        speed = static_cast<int>(n);
        args.erase(it, it + 2);
        return true;
    }
    return true;
}

// "--script-text TEXT" is the page's own too: the text goes into the page's file system, and the
// command line gets "--script FILE". A replay that this build cannot play fails here, with a kind of
// its own for the page's words ("replay", "replayVersion").
bool TakeScriptText(std::vector<std::string>& args, std::string& error, const char*& kind) {
    for (auto it = args.begin(); it != args.end(); ++it) {
        if (*it != "--script-text") continue;
        if (it + 1 == args.end()) return error = "--script-text wants the script's text", false;
        const std::string& text = *(it + 1);
        if (engine::IsReplayText(text)) {
            engine::Replay replay;
            if (!engine::ParseReplayText(text, replay, error)) return kind = "replay", false;
            if (replay.build != engine::BuildStamp())
                return kind = "replayVersion", error = "the replay was recorded by another version of the game", false;
        }
        std::FILE* out = std::fopen(kScriptFile, "wb");
        bool written = out && std::fwrite(text.data(), 1, text.size(), out) == text.size();
        if (out && std::fclose(out) != 0) written = false;
        if (!written) return error = std::string("cannot write ") + kScriptFile, false;
        *it = "--script";
        *(it + 1) = kScriptFile;
        return true;
    }
    return true;
}

void Frame() {
    WebApp& a = *app;
    engine::World& world = a.runtime->GetWorld();
    if (world.HasQuit()) {
        emscripten_cancel_main_loop();
        return;
    }
    engine::WebPlatform& platform = *a.platform;
    if (platform.Paused()) return;
    platform.FrameShown();
    const bool resumed = platform.Resumes() != a.resumesSeen;
    a.resumesSeen = platform.Resumes();

    // Fixed frames (the computer player, a replay) run `speed` to a frame drawn; the player's own
    // touches run one, in real time.
    int steps = 0;
    while (a.runtime->Step() && ++steps < a.speed && (a.replay || a.runtime->FixedFrames())) {
    }
    a.lastStep = a.runtime->LastFrameTime();
    if (resumed) a.resumeStep = a.lastStep;
    if (world.HasQuit()) return;

    // A replay's input and clock are the headless platform's; the canvas still follows the window.
    if (a.replay) platform.FitToWindow();
    const engine::Vector2 size = platform.DrawableSize();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    a.renderer->Draw(world, static_cast<int>(size.x), static_cast<int>(size.y));
    if (a.drawn++ == 0) hoopstack_first_frame_drawn();
    // The sound effects are rendered once the first frame is on screen: nothing plays before a touch.
    else a.audio->Prepare();

    const LevelRecorder& recorder = a.session->Recorder();
    for (; a.printed < recorder.Ended().size(); ++a.printed) {
        std::printf("%s\n", DescribeLevel(recorder.Ended()[a.printed]).c_str());
        std::fflush(stdout);
    }
}

nlohmann::json ButtonsOnScreen(const engine::World& world, const engine::CanvasLayout& layout) {
    nlohmann::json buttons = nlohmann::json::array();
    const engine::Vector2 screen = world.Input().screenSize;
    // By the screen the frame laid the buttons out on: the drawing resolution may have changed since.
    const float toCss = screen.x > 0 ? layout.width / screen.x : 0;
    for (const auto& object : world.Objects()) {
        if (object->IsDestroyed() || !object->ActiveInHierarchy()) continue;
        const engine::Button* button = object->GetComponent<engine::Button>();
        const engine::UIElement* element = object->GetComponent<engine::UIElement>();
        const engine::Canvas* canvas = element ? element->GetCanvas() : nullptr;
        if (!button || !button->Enabled() || !canvas) continue;
        const engine::Rect r = element->CanvasRect();
        const engine::Vector2 a = canvas->CanvasToScreen(r.min, screen), b = canvas->CanvasToScreen(r.max, screen);
        // Pixels from the bottom-left to CSS pixels of the window from the top-left.
        const float left = std::min(a.x, b.x), right = std::max(a.x, b.x);
        const float bottom = std::min(a.y, b.y), top = std::max(a.y, b.y);
        buttons.push_back({{"handler", button->OnClickHandler()},
                           {"interactable", button->Interactable()},
                           {"x", layout.left + left * toCss},
                           {"y", layout.top + (screen.y - top) * toCss},
                           {"width", (right - left) * toCss},
                           {"height", (top - bottom) * toCss}});
    }
    return buttons;
}

// Which screen the HUD shows (the UI animator's state), whether a shot word is up, whether the vacuum
// machine is at work, and the settings and turn screens: the moments a test takes pictures at.
nlohmann::json ScreensShown(const engine::World& world) {
    nlohmann::json screens;
    const engine::GameObject* canvas = world.FindByPath("Canvas");
    const engine::Animator* ui = canvas ? canvas->GetComponent<engine::Animator>() : nullptr;
    screens["ui"] = ui ? ui->CurrentStateName() : "";
    const engine::GameObject* word = world.FindByPath("Canvas/HudPanel/Hud/Word");
    screens["word"] = word && word->ActiveInHierarchy();
    bool machine = false;
    for (const auto& object : world.Objects()) {
        if (machine || object->IsDestroyed() || !object->ActiveInHierarchy() || object->Name() != "Machine") continue;
        const engine::Animator* a = object->GetComponent<engine::Animator>();
        machine = a && a->ControllerData() && a->CurrentStateIndex() != a->ControllerData()->defaultState;
    }
    screens["machine"] = machine;
    const SettingsPanel* settings = SettingsPanel::Instance.Get();
    screens["settings"] = settings && settings->IsOpen();
    const TurnPhoneScreen* turn = TurnPhoneScreen::Instance.Get();
    screens["turn"] = turn && turn->IsShown();
    return screens;
}

}  // namespace

// How the game stands, as a JSON text; for the page's scripts and the browser test.
extern "C" EMSCRIPTEN_KEEPALIVE const char* hoopstack_status() {
    if (!app || !app->runtime) return "{}";
    WebApp& a = *app;
    const engine::World& world = a.runtime->GetWorld();
    const engine::CanvasLayout& layout = a.platform->Layout();
    nlohmann::json s;
    s["frames"] = world.FrameCount();
    s["drawn"] = a.drawn;
    s["time"] = world.Time();
    s["quit"] = world.HasQuit();
    s["paused"] = a.platform->Paused();
    s["resumes"] = a.platform->Resumes();
    s["lastStep"] = a.lastStep;
    s["resumeStep"] = a.resumeStep;
    s["autoplay"] = a.runtime->Autoplaying();
    s["replay"] = a.replay;
    s["speed"] = a.speed;
    s["gl"] = {{"drawing", a.renderer->Drawing()}, {"restores", a.renderer->ContextRestores()}};
    s["pixelRatio"] = a.platform->PixelRatio();
    const engine::ScreenInsets insets = a.platform->CanvasInsets();
    s["safeInsets"] = {{"left", insets.left}, {"top", insets.top}, {"right", insets.right}, {"bottom", insets.bottom}};
    s["canvas"] = {{"left", layout.left},           {"top", layout.top},
                   {"width", layout.width},         {"height", layout.height},
                   {"pixelWidth", layout.pixelWidth}, {"pixelHeight", layout.pixelHeight}};
    s["presses"] = a.platform->Input().Presses();
    s["fingers"] = a.platform->Input().FingersDown();
    const engine::InputState& input = world.Input();
    s["input"] = {{"pointerHeld", input.pointerHeld}, {"touchCount", input.touchCount}};
    const GameManager* game = GameManager::Instance.Get();
    s["state"] = game ? GameStateName(game->GameState()) : "none";
    const Ortelune::UserInput* touch = Ortelune::UserInput::Instance.Get();
    s["pressing"] = touch && touch->IsPressing();
    const StackController* stack = StackController::Instance.Get();
    if (stack && !stack->StackObjects().empty() && stack->StackObjects().front())
        s["leadX"] = stack->StackObjects().front()->GetTransform().LocalPosition().x;
    else
        s["leadX"] = nullptr;
    s["wins"] = a.session->Recorder().Wins();
    if (const engine::Replays* replays = a.runtime->GetWorld().GetSystem<engine::Replays>())
        s["replays"] = {{"pending", replays->Pending()}, {"playing", replays->Playing()}, {"finished", replays->Finished()}};
    nlohmann::json levels = nlohmann::json::array();
    for (const LevelReport& report : a.session->Recorder().Ended()) levels.push_back(DescribeLevel(report));
    s["levels"] = levels;
    s["buttons"] = ButtonsOnScreen(world, layout);
    s["screens"] = ScreensShown(world);
    a.status = s.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return a.status.c_str();
}

// The page's safe-area insets (env(safe-area-inset-*)), CSS pixels of the window; the page calls it
// at start and whenever the window's size or orientation changes.
extern "C" EMSCRIPTEN_KEEPALIVE void hoopstack_safe_area(double left, double top, double right, double bottom) {
    if (!app || !app->platform) return;
    const auto clean = [](double v) { return v > 0 && v < 1e4 ? static_cast<float>(v) : 0.0f; };
    app->platform->SafeArea({clean(left), clean(top), clean(right), clean(bottom)});
}

// The page's word on the latest Share: whether the link reached the clipboard.
extern "C" EMSCRIPTEN_KEEPALIVE void hoopstack_share_result(int copied) { engine::ReportShare(copied != 0); }

// The trace recorded so far (with ?trace), as JSONL text; empty without one.
extern "C" EMSCRIPTEN_KEEPALIVE const char* hoopstack_trace() {
    if (!app || app->tracePath.empty()) return "";
    std::string error;
    if (!engine::ReadTextFile(app->tracePath, kMaxTraceBytes, app->trace, error)) app->trace.clear();
    return app->trace.c_str();
}

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    int speed = 1;
    std::string error;
    const char* kind = "stopped";
    if (!TakeSpeed(args, speed, error) || !TakeScriptText(args, error, kind)) return Fail(kind, error);
    CommandLineResult parsed = ParseCommandLine(args);
    if (!parsed.Ok()) return Fail("stopped", parsed.error);
    const CommandLine& c = parsed.options;

    app = new WebApp();  // lives as long as the page: the browser calls its frames after main returns
    WebApp& a = *app;
    a.speed = speed;
    a.replay = !c.script.empty();
    a.tracePath = c.trace;
    a.platform = engine::WebPlatform::Open({}, error);
    if (!a.platform) return Fail("graphics", error);
    // The GPU process compiles the shaders while the scene loads, the game's surface kinds among them: the
    // requests are flushed to it now, not left in the command buffer until the renderer waits for them.
    RegisterGameModels();
    a.renderer = engine::Renderer::Begin();
    glFlush();

    // With autoplay the computer lets go on the win screen after ?levels wins; a replay ends there, as
    // the headless program does.
    a.session = std::make_unique<GameSession>(c, c.autoplay, c.autoplay || a.replay ? c.levels.value_or(0) : 0);
    engine::RuntimeOptions& options = a.session->Options();
    options.openStore = [] { return engine::OpenWebStore(kStoragePrefix); };
    if (a.replay) {
        options.scriptPath = c.script;
        // The replay's screen is drawn over the canvas: its points are the canvas's CSS pixels.
        options.pixelsPerPoint = options.screenSize.x / a.platform->Layout().width;
    } else {
        options.platform = a.platform.get();
        options.screenSize = a.platform->DrawableSize();
        // The computer player sees the same 1/60 s frames as headless, whatever the display's rate.
        options.fixedFrameTime = c.autoplay;
        options.handOverAtGoal = true;
    }
    options.maxSeconds = c.maxSeconds.value_or(0);
    // The content folder is packed into the page's file system (hoopstack.data).
    options.contentDir = "/content";
    a.runtime = std::make_unique<engine::Runtime>(std::move(options));
    engine::SetHapticsBackend(a.runtime->GetServices(), std::make_unique<engine::WebHapticsBackend>());
    auto audio = std::make_unique<engine::WebAudioBackend>();
    a.audio = audio.get();
    engine::SetAudioBackend(a.runtime->GetServices(), std::move(audio));
    engine::SetShareHandler([](std::string_view text) { hoopstack_share_replay(std::string(text).c_str()); });
    if (!a.runtime->Start(error)) return Fail("content", error);
    if (!a.renderer->Finish(error)) return Fail("graphics", error);

    a.platform->Attach(a.runtime->GetWorld(), [] {
        // A hidden page may be closed without another word: what has been played is saved now.
        if (SaveManager* save = SaveManager::Instance.Get()) save->Save();
    });
    a.platform->OnContextLoss([] { app->renderer->ContextLost(); }, [] {
        std::string restoreError;
        if (!app->renderer->ContextRestored(restoreError)) Fail("graphics", restoreError);
    });
    a.platform->ResetClock();
    emscripten_set_main_loop(&Frame, 0, 1);
    return EXIT_SUCCESS;
}
