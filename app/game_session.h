// What every host (headless, window, page) hands the frame driver for the game: the component types
// and the game scene's check, the command line's seed, trace and data folder, the level recorder, the
// computer player (with --autoplay) and the goal of so many levels won. The host adds its platform and limits, then calls
// Runtime::Step once per frame.
#pragma once

#include <optional>

#include "app/autoplay_settings.h"
#include "app/command_line.h"
#include "engine/runtime/runtime.h"
#include "game/autoplay/autoplay.h"
#include "game/autoplay/level_recorder.h"
#include "game/flow/daily_level.h"
#include "game/game_components.h"
#include "game/game_scene_check.h"
#include "game/replay/replay_store.h"

class GameSession {
public:
    // `levels`: wins that make the run's goal (0: none).
    GameSession(const CommandLine& c, bool autoplay, int levels) : _levels(levels) {
        if (autoplay) _player.emplace(AutoplaySettingsOf(c));
        _options.seed = c.seed.value_or(0);
        _options.tracePath = c.trace;
        _options.dataDir = c.dataDir;
        _options.screenSize = {static_cast<float>(c.screen.width), static_cast<float>(c.screen.height)};
        _options.today = c.daily;
        _options.registerGame = [daily = c.daily](engine::World& world) {
            RegisterGameComponents();
            if (daily) DailyLevel::Request(world, *daily);
        };
        _options.checkGameScene = CheckGameScene;
        _options.replayStore = ReplayStoreFor;
        _options.beforeFrame = [this](engine::World& world) { _recorder.Observe(world); };
        if (_player) _options.autoplay = [this](engine::World& world) { _player->BeforeFrame(world); };
        if (_levels > 0) _options.goalReached = [this] { return _recorder.Wins() >= _levels; };
    }
    // The session is captured by the options' functions: it stays where it is.
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    // The options for the runtime, taken once.
    engine::RuntimeOptions& Options() { return _options; }
    const LevelRecorder& Recorder() const { return _recorder; }
    int Levels() const { return _levels; }

private:
    int _levels;
    LevelRecorder _recorder;
    std::optional<Autoplay> _player;
    engine::RuntimeOptions _options;
};
