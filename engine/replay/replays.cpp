/*
 * Records the running scene's input and hands out the frames of a replay being watched. Watch and
 * StartWith only park a replay in _pending. SceneBuilt starts a fresh recording and moves the
 * parked replay to _playing, and NextFrame then returns its frames in order.
 */
#include "engine/replay/replays.h"

#include <utility>

#include "engine/core/trace.h"
#include "build_stamp.h"

namespace engine {

namespace {
// Room for a long level's frames at 60 Hz, taken once: recording costs no allocation per frame.
constexpr std::size_t kFramesReserved = 8 * 60 * 60;
}  // namespace

std::uint64_t BuildStamp() { return HOOPSTACK_BUILD_STAMP; }

Replays::Replays() { _recording.frames.reserve(kFramesReserved); }

void Replays::SceneBuilt(World& world) {
    _recording.build = BuildStamp();
    _recording.scene = world.ActiveScene().buildIndex;
    _recording.start = world.ActiveSceneStart();
    _recording.level = 0;
    _recording.frames.clear();
    _inReplayScene = false;
    // Playback cut off by a new scene is dropped here without counting in _finished.
    _playing.reset();
    if (!_pending) return;
    _playing = std::move(_pending);
    _pending.reset();
    _next = 0;
    _inReplayScene = true;
    Trace::Event("replay").Field("action", "start").Field("level", _playing->level)
        .Field("frames", static_cast<std::int64_t>(_playing->frames.size()));
}

void Replays::Record(const InputState& input, float frameTime) {
    // Past the limit, recording stops and keeps the beginning.
    if (_recording.frames.size() >= kMaxReplayFrames) return;
    _recording.frames.push_back({frameTime, input});
}

void Replays::Watch(World& world, Replay replay) {
    // Parked before the load is asked for, so it is there when SceneBuilt runs.
    _pending = std::move(replay);
    world.LoadScene(_pending->scene);
}

void Replays::StartWith(Replay replay) { _pending = std::move(replay); }

bool Replays::NextFrame(ReplayFrame& frame) {
    if (!_playing) return false;
    if (_next >= _playing->frames.size()) {
        Trace::Event("replay").Field("action", "end").Field("level", _playing->level);
        _playing.reset();
        // Counted once, as _playing is already empty on the next call.
        ++_finished;
        return false;
    }
    frame = _playing->frames[_next++];
    return true;
}

}  // namespace engine
