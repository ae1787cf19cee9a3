// The runtime puts the engine together for a run: the world with every engine system and component
// type, the trace, the preferences store, the scene list and the first scene. Its Step is the one frame
// driver every host calls (the headless loop, the window's loop, the page's animation frames): the
// platform's events and input, the recorder and the computer player, the frame, and the end-of-run
// checks (quit, time and frame limits, the goal).
//
//   engine::RuntimeOptions options;
//   options.platform = window.get();     // none: a headless platform of the runtime's own
//   options.registerGame = [](engine::World&) { RegisterGameComponents(); };
//   engine::Runtime runtime(std::move(options));
//   std::string error;
//   if (!runtime.Start(error)) return Fail(error);
//   while (runtime.Step()) {}           // or one Step per animation frame of a page
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/world.h"
#include "engine/platform/headless.h"
#include "engine/platform/platform.h"
#include "engine/replay/replay.h"
#include "engine/scene/scene_loader.h"
#include "engine/store/preferences_store.h"

namespace engine {

class ContentReloader;
class ContentWatcher;
class Replays;
class Services;

struct RuntimeOptions {
    std::uint32_t seed = 0;
    std::string tracePath;                // empty: no trace
    std::optional<std::string> dataDir;   // unset: HOOPSTACK_DATA_DIR, then the XDG data folder
    // The backend, owned by the host (it outlives the runtime, and whatever draws in its window).
    // Null: a headless platform of the runtime's own, playing scriptPath on a screen of screenSize.
    Platform* platform = nullptr;
    std::string scriptPath;               // empty: no input (headless platform only)
    Vector2 screenSize{1080, 1920};
    // The headless and window screens' insets and point size (a platform that knows its own writes over them).
    ScreenInsets safeInsets;
    float pixelsPerPoint = 1;
    bool touch = true;                    // script events are a finger, else the mouse
    // Frames of exactly kFixedFrameTime whatever the platform's clock says (the computer player at
    // a steady pace in a window or a page).
    bool fixedFrameTime = false;
    double maxSeconds = 0;                // simulated seconds; 0: no limit
    std::int64_t maxFrames = 0;           // 0: no limit
    std::filesystem::path contentDir;     // empty: $HOOPSTACK_CONTENT_DIR, else the source tree's content
    int firstScene = 0;
    // The date the game is told it is; unset: the platform's (the device's clock, or the headless day).
    std::optional<CalendarDate> today;

    // Opens the preferences store; empty: the file store of the data folder (see dataDir).
    std::function<std::unique_ptr<PreferencesStore>()> openStore;
    // Registers the game's component types; runs once before the first scene loads.
    std::function<void(World&)> registerGame;
    // What the scene of build index 0 must hold for the game (see InstallSceneBuilder); empty: nothing.
    SceneCheck checkGameScene;
    // Runs every frame after the platform has filled the input and before the frame (the recorder).
    std::function<void(World&)> beforeFrame;
    // The computer player: runs after beforeFrame and may write the frame's input over the platform's.
    std::function<void(World&)> autoplay;
    // The run's goal (so many levels won). Once it holds, kFramesAfterGoal more frames run, so the win
    // screen is really reached; then the run ends (the application quits), or with handOverAtGoal the
    // computer player lets go and the platform's own input and clock play on.
    std::function<bool()> goalReached;
    bool handOverAtGoal = false;
    // Watch the content folder and restart the scene from it when a file changes (see PollContent).
    bool watchContent = false;
    // After each content reload: the problem that kept the scene as it was, or empty when it restarts.
    std::function<void(std::string_view problem)> contentReloaded;
    // The store a replay plays on, made from the one in use (which it must leave as it is); empty: a
    // copy of it in memory.
    std::function<std::unique_ptr<PreferencesStore>(const Replay&, const PreferencesStore& current)> replayStore;
};

struct RunSummary {
    std::int64_t frames = 0;
    double seconds = 0;       // simulated
    std::size_t objects = 0;  // live scene objects when the run ended
    std::string sceneName;
};

class Runtime {
public:
    static constexpr float kFixedFrameTime = 1.0f / 60.0f;
    static constexpr int kFramesAfterGoal = 60;

    explicit Runtime(RuntimeOptions options);
    // The world, then the services: the trace is closed, the store and the backends go.
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // Everything up to and including the first scene. False with the reason (a bad script, a bad scene
    // list, a scene that does not load, a trace file that cannot be written).
    bool Start(std::string& error);
    // One frame: the platform's events and input, then (unless paused) the recorder, the computer
    // player, the frame and the platform's end of frame. False once the run is over: the time or frame
    // limit was reached or the goal met (the application then quits), or the game quit.
    bool Step();
    // Frames until the run is over.
    void Run();
    bool Finished() const { return _finished; }

    // Checks the content folder now and, when it all loads, restarts the active scene from it at the
    // end of the next frame (ContentReloader). The problem, or empty.
    std::string ReloadContentNow();
    // With watchContent: reloads once files have changed and the folder is quiet again. Step calls
    // it after each frame.
    void PollContent();

    World& GetWorld() { return *_world; }
    // This runtime's own trace, log, store, backends and registries; there from construction, so a host
    // can install its backends (or a test its log sink) before Start.
    Services& GetServices() { return *_services; }
    Platform& GetPlatform() { return *_platform; }
    RunSummary Summary() const { return _summary; }
    // Whether frames are of kFixedFrameTime whatever the platform's clock says.
    bool FixedFrames() const { return _options.fixedFrameTime; }
    // Whether the computer player still plays.
    bool Autoplaying() const { return static_cast<bool>(_options.autoplay); }
    // Seconds the last frame advanced the game (after the world's cap).
    float LastFrameTime() const { return _lastFrameTime; }
    // Whether the run started with a replay (a replay file or link as its script).
    bool StartedWithReplay() const { return _startedWithReplay; }

private:
    void Finish(bool quitApplication);
    void CheckGoal();
    // Between the old scene's end and the new one's build: a replay's store in, or the player's back.
    void SwapStoreForScene();
    void EnterReplayStore(const Replay& replay);
    std::string ReloadContent(const std::vector<std::string>& changed);

    RuntimeOptions _options;
    std::unique_ptr<HeadlessPlatform> _headless;  // when the host gives none
    Platform* _platform = nullptr;
    std::unique_ptr<Services> _services;  // declared before the world, so it outlives it
    std::unique_ptr<World> _world;
    std::filesystem::path _contentDir;
    std::unique_ptr<ContentWatcher> _contentWatcher;
    std::unique_ptr<ContentReloader> _contentReloader;
    std::int64_t _frameLimit = 0;
    int _framesSinceGoal = -1;  // -1 until the goal holds
    float _lastFrameTime = 0;
    FrameTimeGrid _frameGrid;
    LiveInputFilter _liveInput;
    // The player's own store, set aside while a replay plays on one of its own.
    std::unique_ptr<PreferencesStore> _playerStore;
    Replays* _replays = nullptr;  // a system of the world
    bool _startedWithReplay = false;
    bool _started = false;
    bool _finished = false;
    RunSummary _summary;
};

// Every engine system on `world`, every engine component type in the registry. Idempotent for the
// registry; systems are added once per world.
void InstallEngine(World& world);

}  // namespace engine
