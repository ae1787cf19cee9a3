// The runtime puts the engine together for a run: the world with every engine system and component
// type, the trace, the preferences store, the scene list and the first scene; then it runs frames on
// the headless platform until the time limit or a quit.
//
//   engine::RuntimeOptions options;
//   options.registerGame = [](engine::World&) { RegisterGameComponents(); };
//   engine::Runtime runtime(std::move(options));
//   std::string error;
//   if (!runtime.Start(error)) return Fail(error);
//   runtime.Run();
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/math.h"
#include "engine/core/world.h"
#include "engine/platform/headless.h"
#include "engine/scene/scene_loader.h"
#include "engine/store/preferences_store.h"

namespace engine {

struct RuntimeOptions {
    std::uint32_t seed = 0;
    std::string tracePath;                // empty: no trace
    std::optional<std::string> dataDir;   // unset: HOOPSTACK_DATA_DIR, then the XDG data folder
    std::string scriptPath;               // empty: no input
    Vector2 screenSize{1080, 1920};
    bool touch = true;                    // script events are also the first touch
    double maxSeconds = 0;                // simulated seconds; 0: no limit
    std::int64_t maxFrames = 0;           // 0: no limit
    std::filesystem::path contentDir;     // empty: engine::ContentDir()
    int firstScene = 0;

    // Opens the preferences store; empty: the file store of the data folder (see dataDir).
    std::function<std::unique_ptr<PreferencesStore>()> openStore;
    // Registers the game's component types; runs once before the first scene loads.
    std::function<void(World&)> registerGame;
    // What the scene of build index 0 must hold for the game (see InstallSceneBuilder); empty: nothing.
    SceneCheck checkGameScene;
    // Runs every frame after the platform has filled the input and before the frame (autoplay).
    std::function<void(World&)> beforeFrame;
};

struct RunSummary {
    std::int64_t frames = 0;
    double seconds = 0;       // simulated
    std::size_t objects = 0;  // live scene objects when the run ended
    std::string sceneName;
};

class Runtime {
public:
    explicit Runtime(RuntimeOptions options);
    // Closes the trace and puts back an in-memory preferences store.
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // Everything up to and including the first scene. False with the reason (a bad script, a bad scene
    // list, a scene that does not load, a trace file that cannot be written).
    bool Start(std::string& error);
    // One frame. False once the run is over: the time or frame limit was reached (the application then
    // quits) or the game quit.
    bool Step();
    // Frames until the run is over.
    void Run();
    bool Finished() const { return _finished; }

    World& GetWorld() { return *_world; }
    HeadlessPlatform& Platform() { return *_platform; }
    RunSummary Summary() const { return _summary; }

private:
    void Finish(bool quitApplication);

    RuntimeOptions _options;
    std::unique_ptr<World> _world;
    std::unique_ptr<HeadlessPlatform> _platform;
    std::int64_t _frameLimit = 0;
    bool _started = false;
    bool _finished = false;
    bool _traceOpened = false;
    RunSummary _summary;
};

// Every engine system on `world`, every engine component type in the registry. Idempotent for the
// registry; systems are added once per world.
void InstallEngine(World& world);

}  // namespace engine
