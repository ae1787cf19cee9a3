// How long a shared link gets for a player's minute, not the computer's: a model of a human's 60-s
// level on a 3x phone, played at 60 Hz with a dropped frame now and then, through the runtime's live
// input filter. The run: 40 s of steering with the finger down, in strokes to a new lane every second
// or so, eased, with a point of sensor jitter either way; then 8 shots held about a second each; then
// 8 s of finale taps, several a second. The
// page deflates the compact form with the browser's CompressionStream ("deflate-raw"); zlib at its
// default level gives the same stream format, and its size is what the link's Base64 grows from.
#include <zlib.h>

#include <cmath>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "engine/replay/replay.h"

namespace {

using engine::InputState;
using engine::TouchPhase;

std::size_t DeflatedBytes(const std::string& bytes) {
    z_stream z{};
    EXPECT_EQ(deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY), Z_OK);
    std::string out(deflateBound(&z, bytes.size()), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    z.avail_in = static_cast<uInt>(bytes.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    const std::size_t size = z.total_out;
    deflateEnd(&z);
    return size;
}

class Finger {
public:
    explicit Finger(engine::Replay& replay) : _replay(replay) {
        _s.pixelsPerPoint = 3;
        _s.screenSize = {1170, 2532};
        _s.touchSupported = true;
    }
    void Frame(bool down, float xPoints, float yPoints, int frameUnits) {
        const engine::Vector2 at{xPoints * 3, yPoints * 3};
        const bool was = _s.pointerHeld;
        _s.pointerDown = down && !was;
        _s.pointerUp = !down && was;
        _s.pointerHeld = down;
        if (down || _s.pointerUp) {
            _s.firstTouchPhase = _s.pointerDown ? TouchPhase::Began : _s.pointerUp ? TouchPhase::Ended
                                 : at == _s.firstTouchPosition ? TouchPhase::Stationary : TouchPhase::Moved;
            _s.touchCount = 1;
            if (down) _s.pointerPosition = _s.firstTouchPosition = at;
        } else {
            _s.touchCount = 0;
        }
        InputState seen = _s;
        _filter.Apply(seen);
        _replay.frames.push_back({engine::GridFrameTime(frameUnits), seen});
    }

private:
    engine::Replay& _replay;
    InputState _s;
    engine::LiveInputFilter _filter;
};

TEST(ReplayLink, APlayersMinuteFitsInTwoKilobytesOfLink) {
    engine::Replay replay;
    Finger finger(replay);
    std::mt19937 random(7);
    std::uniform_real_distribution<float> unit(0, 1);
    int frame = 0;
    auto frameUnits = [&] { return ++frame % 131 == 0 ? 40 : 20; };
    auto jitter = [&] { return unit(random) < 0.3f ? (unit(random) < 0.5f ? -1.0f : 1.0f) : 0.0f; };

    // A tap on the start button, then the run.
    for (int i = 0; i < 30; ++i) finger.Frame(i < 5, 195, 200, frameUnits());
    float x = 195, velocity = 0, target = 195;
    for (int i = 0; i < 40 * 60; ++i) {
        if (i % 70 == 0) target = 90 + 210 * unit(random);
        velocity += (target - x) * 0.02f - velocity * 0.2f;
        x += velocity;
        finger.Frame(true, x + jitter(), 420 + jitter(), frameUnits());
    }
    // Shots: hold, release.
    for (int shot = 0; shot < 8; ++shot)
        for (int i = 0; i < 90; ++i) finger.Frame(i < 55 + shot * 3, 195 + jitter(), 400 + jitter(), frameUnits());
    // Finale taps.
    for (int i = 0; i < 8 * 60; ++i) finger.Frame(i % 9 < 3, 195 + jitter(), 380 + jitter(), frameUnits());

    const double seconds = replay.frames.size() / 60.0;
    ASSERT_GE(seconds, 60.0);
    const std::string compact = engine::EncodeReplay(replay);
    const std::size_t linkChars = (DeflatedBytes(compact) * 4 + 2) / 3;
    std::printf("# a modelled player's %.0f-s level: %zu bytes compact, about %zu characters of link\n", seconds,
                compact.size(), linkChars);
    EXPECT_LE(linkChars, 2048u);
}

}  // namespace
