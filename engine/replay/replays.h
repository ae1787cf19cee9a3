// The run's replays, which game code reaches through the world (World::GetSystem<Replays>()): the
// recording of the scene being played, and a replay to watch in its place. The runtime feeds it: each
// frame's input and time just before the frame runs (Record) and, while a replay plays, takes the
// frames from it instead of from the platform (NextFrame).
//
// Watching: Watch asks the world for the replay's scene; as that scene loads (the old one gone, its
// records saved) the runtime gives the world the replay's seed and a store of the replay's own, and
// from the next frame on the replay's frames play. Once they are over the game plays on live, still on
// the replay's store until the next scene load, so nothing the replay did counts twice.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/core/world.h"
#include "engine/replay/replay.h"

namespace engine {

// 64 bits of the hash of the game's code and content this program was built from.
std::uint64_t BuildStamp();

class Replays final : public WorldSystem {
public:
    Replays();

    void Step(World&, float) override {}
    // A new recording starts with the scene; a replay that waited for it starts playing.
    void SceneBuilt(World& world) override;

    // What the active scene has been played with so far: its build, scene and seed, and every frame
    // since it loaded (the game sets the level when it keeps a copy).
    const Replay& Recording() const { return _recording; }
    void Record(const InputState& input, float frameTime);

    // Plays `replay` in place of the game's own input from the next scene load, which this asks for.
    void Watch(World& world, Replay replay);
    // The one the runtime starts with (a replay file or link): its scene is about to load.
    void StartWith(Replay replay);
    // A replay was asked for and its scene has not loaded yet.
    bool Pending() const { return _pending.has_value(); }
    const Replay* PendingReplay() const { return _pending ? &*_pending : nullptr; }
    // A replay's frames are playing.
    bool Playing() const { return _playing.has_value(); }
    // Since the last scene load the game has played a replay (and may still).
    bool InReplayScene() const { return _inReplayScene; }
    // The frame to play instead of the platform's; false (and Playing() false) once the replay is over.
    bool NextFrame(ReplayFrame& frame);
    // How many replays have played to their end.
    int Finished() const { return _finished; }

private:
    Replay _recording;
    std::optional<Replay> _pending;
    std::optional<Replay> _playing;
    std::size_t _next = 0;
    bool _inReplayScene = false;
    int _finished = 0;
};

}  // namespace engine
