// A replay: the input a scene was played with, frame by frame, with each frame's time, so that playing
// it again from the same scene, seed and build gives the same play (the world is deterministic). It is
// no video: the compact form takes about a byte per frame of steady play.
//
// The compact form, in order (numbers are LEB128 varints unless said otherwise):
//   "HR" 1                      magic and version
//   build (8 bytes LE)          BuildStamp() of the program that recorded it
//   scene, generator seed (4 bytes LE), numbers drawn since, fixed-step clock (8 bytes LE, a double),
//   level (zigzag), frame count
//   frame times                 runs of (length, code): code n > 0 is GridFrameTime(n - 1), 0 a raw float
//   input                       one op per frame, each from the frame before (the first from InputState{}):
//     0..224    the pointer moved by (c / 15 - 7, c % 15 - 7) points, the first touch with it when it
//               was on the pointer; press and release flags clear
//     225       the same with the move as two zigzag numbers
//     226 k     the op before, k + 1 more times
//     227 m     a whole frame: flags byte, then the fields m names (raw floats, or a move in points)
// A motion is only written where it gives the recorded frame bit for bit; anything else is a whole frame,
// so whatever the input, the decoded frames are the recorded ones.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/input.h"
#include "engine/core/world.h"

namespace engine {

struct ReplayFrame {
    float frameTime = 0;  // as handed to World::Frame
    InputState input;
};

struct Replay {
    std::uint64_t build = 0;   // BuildStamp() of the program that recorded it
    std::int32_t scene = 0;    // build index of the scene played
    World::SceneStart start;   // the generator and the fixed steps' clock as the scene's load found them
    std::int32_t level = 0;    // the game's own number for what was played
    std::vector<ReplayFrame> frames;  // from the first frame after the scene loaded
};

// Frame times of live play are whole units of 1/1200 s (see FrameTimeGrid): 60, 120, 240 Hz and their
// dropped frames are exact, and a steady run of them costs next to nothing.
inline constexpr int kFrameTimeUnitsPerSecond = 1200;
float GridFrameTime(int units);

// Plays at most this many frames (over four hours at 60 Hz): a longer one is no replay of a level.
inline constexpr std::size_t kMaxReplayFrames = 1u << 20;

std::string EncodeReplay(const Replay& replay);
// False with what is wrong for bytes that are not a whole replay of this version.
bool DecodeReplay(std::string_view bytes, Replay& replay, std::string& error);

// The text form, which the store keeps, a file holds and the page's link carries (compressed by the
// browser): kReplayTextPrefix, then the compact form in URL-safe Base64 without padding.
inline constexpr std::string_view kReplayTextPrefix = "hoopstack-replay 1 ";
std::string ReplayText(const Replay& replay);
bool IsReplayText(std::string_view text);
bool ParseReplayText(std::string_view text, Replay& replay, std::string& error);

// Bit for bit, as a replay must reproduce them.
bool SameInput(const InputState& a, const InputState& b);
bool SameFrame(const ReplayFrame& a, const ReplayFrame& b);

// Live input's positions on whole points (pixelsPerPoint pixels), far finer than a finger, and what
// lets a replay write a move in a byte.
void SnapToPoints(InputState& input);

// What the runtime does to live input before the game sees it: positions on whole points, and a held
// position that moves only once the finger has gone kDeadbandPoints from it along an axis, so a
// sensor's jitter neither shakes the column nor fills a replay (a moving finger leads by under a
// quarter of a millimetre). A press or a release takes the position as it is.
class LiveInputFilter {
public:
    static constexpr float kDeadbandPoints = 1.5f;
    void Apply(InputState& input);

private:
    Vector2 _pointer, _touch;
    bool _pointerKept = false, _touchKept = false;
};

// Turns a platform's measured frame times into whole grid units, carrying what rounding left over into
// the next frame so the game's clock keeps to the wall clock.
class FrameTimeGrid {
public:
    float Next(float measured);

private:
    double _carry = 0;
};

}  // namespace engine
