#include "engine/runtime/runtime.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/anim/anim.h"
#include "engine/core/content.h"
#include "engine/core/log.h"
#include "engine/core/services.h"
#include "engine/core/trace.h"
#include "engine/fx/fx.h"
#include "engine/graphics/graphics.h"
#include "engine/core/text_file.h"
#include "engine/physics/physics.h"
#include "engine/replay/replays.h"
#include "engine/routine/routine.h"
#include "engine/runtime/content_reload.h"
#include "engine/runtime/content_watcher.h"
#include "engine/scene/scene_loader.h"
#include "engine/store/preferences_store.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui.h"

namespace engine {

// Must run before a scene loads: the scene loader looks component types up by name in the registry
// and fails a scene that names an unknown one.
void InstallEngine(World& world) {
    RegisterPhysicsComponents();
    RegisterAnimComponents();
    RegisterFxComponents();
    RegisterUiComponents();
    RegisterGraphicsComponents();
    InstallPhysics(world);
    InstallRoutines(world);
    InstallTweens(world);
    InstallAnimators(world);
    InstallEffects(world);
    InstallUi(world);
}

Runtime::Runtime(RuntimeOptions options) : _options(std::move(options)), _services(std::make_unique<Services>()) {}

// The world goes first: its objects may still reach the services as they go.
Runtime::~Runtime() { _world.reset(); }

namespace {

// Null with `error` set when another running game holds the folder.
std::unique_ptr<PreferencesStore> OpenStore(const std::filesystem::path& dir, std::string& error) {
    if (dir.empty()) {
        LogWarning("no data folder: progress is kept only while the game runs");
        // Every save then fails with the reason, so that a run that won levels does not pass for saved.
        std::unique_ptr<PreferencesStore> store = OpenMemoryStore();
        store->KeepInMemory("no data folder: progress is kept only while the game runs");
        return store;
    }
    return OpenFileStore(dir, error);
}

// Whole frames: a limit between two frame ends still runs the frame that crosses it, and any limit
// runs at least one frame. 0 (none) for no limit, and for one too long to count in frames.
std::int64_t FramesOfSeconds(double seconds) {
    // Written as a negated comparison so that NaN also means no limit.
    if (!(seconds > 0)) return 0;
    // The small subtraction keeps rounding noise from costing a frame: 30.0000000001 stays 30,
    // while 0.51 seconds gives 30.6 and so 31.
    const double frames = std::ceil(seconds * 60.0 - 1e-6);
    // Infinity ends here too, and what passes fits a 64-bit integer, so the cast below is in
    // range.
    if (!(frames < 9e18)) return 0;
    return std::max<std::int64_t>(1, static_cast<std::int64_t>(frames));
}

// As an input script may be.
constexpr std::size_t kMaxScriptBytes = 16 * kMiB;

// A script file: an input script, or a replay (which must come from this very build).
bool LoadScript(const std::string& path, InputScript& script, std::optional<Replay>& replay, std::string& error) {
    std::string text;
    if (!ReadTextFile(path, kMaxScriptBytes, text, error)) return false;
    if (!IsReplayText(text)) return ParseInputScript(text, path, script, error);
    Replay read;
    if (!ParseReplayText(text, read, error)) return error = path + ": " + error, false;
    if (read.build != BuildStamp())
        return error = path + ": this replay was recorded by another version of the game, whose play differs", false;
    replay = std::move(read);
    return true;
}

std::unique_ptr<PreferencesStore> CopyInMemory(const PreferencesStore& from) {
    std::unique_ptr<PreferencesStore> copy = OpenMemoryStore();
    for (const std::string& key : from.Keys()) copy->SetString(key, from.GetString(key));
    return copy;
}

}  // namespace

bool Runtime::Start(std::string& error) {
    if (_started) return error = "the runtime has already started", false;
    _started = true;
    // Until everything below has worked, there is nothing to run.
    _finished = true;

    // Input first: a bad script is a usage error and should not leave a trace file behind.
    std::optional<Replay> startReplay;
    if (!_options.platform) {
        InputScript script;
        if (!_options.scriptPath.empty()) {
            if (!LoadScript(_options.scriptPath, script, startReplay, error)) return false;
            if (!CheckInputScriptFits(script, _options.scriptPath, _options.screenSize, error)) return false;
        }
        _headless = std::make_unique<HeadlessPlatform>(_options.screenSize, std::move(script), _options.touch);
        _platform = _headless.get();
    } else if (!_options.scriptPath.empty()) {
        return error = "an input script plays on the headless platform only", false;
    } else {
        _platform = _options.platform;
    }

    // The world first, so that everything from here on (the store's warnings, the registries the game
    // fills) lands in this runtime's services.
    _world = std::make_unique<World>(*_services);
    if (!_options.contentDir.empty()) SetContentDir(_options.contentDir);
    _contentDir = ContentDir();
    const std::filesystem::path& contentDir = _contentDir;
    SceneListResult scenes = ReadSceneList(contentDir / "scenes.json");
    if (!scenes.Ok()) return error = scenes.error, false;
    if (_options.firstScene < 0 || _options.firstScene >= static_cast<int>(scenes.scenes.size()))
        return error = "no scene with build index " + std::to_string(_options.firstScene), false;

    // The store is read before any output is opened, and no output may land on it.
    const std::filesystem::path dataDir = _options.openStore ? std::filesystem::path() : ResolveDataDir(_options.dataDir);
    if (!_options.tracePath.empty()) {
        if (std::string conflict = StoreFileConflict(dataDir, _options.tracePath); !conflict.empty())
            return error = "refusing to write the trace to " + _options.tracePath + ": " + conflict, false;
    }
    std::unique_ptr<PreferencesStore> store = _options.openStore ? _options.openStore() : OpenStore(dataDir, error);
    if (!store) return false;
    SetPreferences(*_services, std::move(store));

    TraceWriter& trace = _services->Tracing();
    if (!_options.tracePath.empty()) {
        std::string why;
        if (!trace.Open(_options.tracePath, why)) return error = "cannot write the trace file " + why, false;
    }
    trace.SetClock(0, 0);
    Preferences(*_services).SetFlushListener([&trace](std::string_view key) { trace.Event("store_write").Field("key", key); });

    _world->Random().Seed(_options.seed);
    auto replays = std::make_unique<Replays>();
    _replays = replays.get();
    _world->AddSystem(SystemPhase::Effects, std::move(replays));
    _world->activeSceneChanged.Add([this](Scene, Scene) { SwapStoreForScene(); });
    _world->Input().screenSize = _options.screenSize;
    _world->Input().safeInsets = _options.safeInsets;
    _world->Input().pixelsPerPoint = _options.pixelsPerPoint;
    _world->Today(_options.today.value_or(_platform->Today()));
    InstallEngine(*_world);
    if (_options.registerGame) _options.registerGame(*_world);
    InstallSceneBuilder(*_world, scenes.scenes, contentDir, _options.checkGameScene);
    int firstScene = _options.firstScene;
    if (startReplay) {
        if (startReplay->scene >= static_cast<int>(scenes.scenes.size()))
            return error = _options.scriptPath + ": the replay's scene " + std::to_string(startReplay->scene) + " is not in the scene list", false;
        firstScene = startReplay->scene;
        _startedWithReplay = true;
        // The screen the run was played on, from the load on: what lays out at creation lays out as then.
        if (!startReplay->frames.empty()) _world->Input() = startReplay->frames.front().input;
        EnterReplayStore(*startReplay);
        _world->StartNextSceneFrom(startReplay->start);
        _replays->StartWith(std::move(*startReplay));
    }
    if (!_world->LoadSceneNow(firstScene)) {
        const SceneEntry& entry = scenes.scenes[static_cast<std::size_t>(firstScene)];
        return error = "scene " + std::to_string(entry.index) + " (" + entry.file + ") did not load", false;
    }
    if (_options.watchContent) {
#ifdef __EMSCRIPTEN__
        // The browser's content is packed into the page: there is no folder to watch.
        return error = "content is watched on the desktop only", false;
#else
        _contentWatcher = std::make_unique<ContentWatcher>();
        if (!_contentWatcher->Start(contentDir, error)) return false;
#endif
    }

    _frameLimit = FramesOfSeconds(_options.maxSeconds);
    if (_options.maxFrames > 0 && (_frameLimit == 0 || _options.maxFrames < _frameLimit)) _frameLimit = _options.maxFrames;
    _summary.sceneName = _world->ActiveScene().name;
    _finished = false;
    return true;
}

bool Runtime::Step() {
    if (_finished || !_world) return false;
    const World::Scope current(*_world);
    Platform& platform = *_platform;
    // 1. Input and application events.
    if (!_world->HasQuit()) platform.BeginFrame(*_world);
    if (_world->HasQuit()) {
        Finish(false);
        return false;
    }
    if (platform.Paused()) return true;
    // Read every frame: a game left open over midnight sees the new day.
    _world->Today(_options.today.value_or(platform.Today()));
    // A replay's frames stand in for the platform's input and clock; live input is put on whole points.
    ReplayFrame replayed;
    const bool replaying = _replays->NextFrame(replayed);
    if (replaying) _world->Input() = replayed.input;
    else if (_options.platform) _liveInput.Apply(_world->Input());
    if (_options.beforeFrame) _options.beforeFrame(*_world);
    if (_options.autoplay && !replaying) _options.autoplay(*_world);
    // The platform's clock runs on with fixed frames too, so that letting go of them is one ordinary step.
    const float measured = platform.FrameTime();
    // Live frame times go on a grid so that a recording of them is short (a headless clock is exact).
    const float frameTime = replaying                ? replayed.frameTime
                            : _options.fixedFrameTime ? kFixedFrameTime
                            : _options.platform       ? _frameGrid.Next(measured)
                                                      : measured;
    _replays->Record(_world->Input(), frameTime);
    _world->Frame(frameTime);
    _lastFrameTime = _world->DeltaTime();
    PollContent();
    platform.EndFrame(*_world);
    ++_summary.frames;

    // The end-of-run checks.
    if (_world->HasQuit()) Finish(false);
    else if (_frameLimit > 0 && _summary.frames >= _frameLimit) Finish(true);
    else CheckGoal();
    return !_finished;
}

void Runtime::EnterReplayStore(const Replay& replay) {
    if (!_playerStore) _playerStore = TakePreferences(*_services);
    SetPreferences(*_services, _options.replayStore ? _options.replayStore(replay, *_playerStore) : CopyInMemory(*_playerStore));
}

void Runtime::SwapStoreForScene() {
    if (const Replay* replay = _replays->PendingReplay()) {
        EnterReplayStore(*replay);
        _world->StartNextSceneFrom(replay->start);
    } else if (_playerStore) {
        SetPreferences(*_services, std::move(_playerStore));
    }
}

// _framesSinceGoal goes from -1 to 0 on the frame where the goal first holds and then counts up. A
// goal met on frame 100 therefore takes effect after frame 160.
void Runtime::CheckGoal() {
    if (!_options.goalReached) return;
    if (_framesSinceGoal < 0) {
        // Asked only until it first holds; a goal that stops holding later does not restart the
        // count.
        if (!_options.goalReached()) return;
        _framesSinceGoal = 0;
    } else {
        ++_framesSinceGoal;
    }
    if (_framesSinceGoal < kFramesAfterGoal) return;
    // After a hand-over the run goes on, and a frame limit still applies to it.
    if (!_options.handOverAtGoal) return Finish(true);
    // The player's own touches play from here, in real time.
    _options.goalReached = nullptr;
    // With goalReached empty, CheckGoal returns at once from now on; with autoplay empty,
    // Autoplaying turns false.
    _options.autoplay = nullptr;
    _options.fixedFrameTime = false;
    _platform->ResetClock();
}

void Runtime::Run() {
    while (Step()) {
    }
}

std::string Runtime::ReloadContentNow() {
    if (!_world) return "the game is not running";
    const World::Scope current(*_world);
    return ReloadContent({});
}

#ifdef __EMSCRIPTEN__
void Runtime::PollContent() {}

std::string Runtime::ReloadContent(const std::vector<std::string>&) { return "content is reloaded on the desktop only"; }
#else
void Runtime::PollContent() {
    // The returned problem is dropped here because the host hears of it through contentReloaded.
    if (_contentWatcher && _contentWatcher->Poll()) ReloadContent(_contentWatcher->TakeChanges());
}

std::string Runtime::ReloadContent(const std::vector<std::string>& changed) {
    if (!_world || _finished) return "the game is not running";
    // Made at the first reload and kept for the later ones.
    if (!_contentReloader) _contentReloader = std::make_unique<ContentReloader>(*_world, _contentDir, _options.checkGameScene);
    std::string problem = _contentReloader->Reload(changed);
    if (_options.contentReloaded) _options.contentReloaded(problem);
    return problem;
}
#endif

// quitApplication is false when the world has already quit, so that it is not told to quit twice.
void Runtime::Finish(bool quitApplication) {
    _finished = true;
    _summary.seconds = _world->Time();
    _summary.sceneName = _world->ActiveScene().name;
    _summary.objects = 0;
    for (const auto& object : _world->Objects())
        if (!object->IsDestroyed()) ++_summary.objects;
    // Comes after the summary is filled, so whatever the quit sets off cannot change the figures.
    if (quitApplication) _world->ApplicationQuit();
}

}  // namespace engine
