// The one place that turns raw device events into the world's input snapshot. Every backend (headless
// scripts, the SDL window, the browser) hands it fingers and the mouse as they arrive, with their time;
// at the start of each frame it fills the pointer and touch fields for the frame about to run. The rules
// are the same everywhere, so a script plays as a finger does:
//
// - The first finger down drives everything: it is the first touch (with its phases) and also pointer
//   button 0, as touch screens report it, so the UI's buttons see it. Further fingers only count in
//   touchCount; lifting one of them leaves the first finger's press alone. Once the first finger lifts,
//   fingers still down drive nothing until every finger is up.
// - The mouse is pointer button 0 only. Devices follow a touch with mouse events of their own for the
//   same contact; mouse events while a finger is down or within kEmulatedMouseWindow of the last touch
//   are those and are dropped, so a touch counts once. A press the mouse started always gets its
//   moves and its release. Fingers that come down while the mouse holds the button drive nothing.
// - Nothing is lost and every press is seen down: a press or a release is the last event of its frame,
//   so a press and its release that fall in one frame are seen in two, and a second press in three.
// - touchSupported follows the device in use: set by a finger's press, cleared by the mouse's, so a
//   mouse press after a touch (a touch-screen laptop) holds as a press.
// - The first finger's phase is Moved when its position differs from the previous frame's, else
//   Stationary; Began and Ended in the frames of its press and release (the lifted finger still counts
//   in that frame).
//
// Positions are pixels with the origin at the bottom-left, as the world wants them; the backend converts.
// Times are milliseconds on any steady clock (the events' own time stamps).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/input.h"
#include "engine/core/math.h"

namespace engine {

class InputAccumulator {
public:
    static constexpr double kEmulatedMouseWindow = 1000;

    void FingerDown(std::int64_t id, Vector2 position, double timeMs);
    void FingerMove(std::int64_t id, Vector2 position, double timeMs);
    // A lifted or cancelled finger.
    void FingerUp(std::int64_t id, Vector2 position, double timeMs);
    void MouseDown(Vector2 position, double timeMs);
    void MouseMove(Vector2 position, double timeMs);
    void MouseUp(Vector2 position, double timeMs);
    // Everything let go at once (the page was hidden, the window lost the pointer).
    void ReleaseAll();

    // Fills the pointer and touch fields of `input` for the frame about to run (screenSize is left alone).
    void BeginFrame(InputState& input);

    // Presses delivered so far (pointer button 0 going down), for status lines and tests.
    std::int64_t Presses() const { return _presses; }
    int FingersDown() const { return static_cast<int>(_fingers.size()); }
    // Whether events wait for a later frame.
    bool Pending() const { return _head < _queue.size(); }

private:
    enum class Kind { Press, Move, Release, Fingers };
    enum class Source { None, Touch, Mouse };
    // What the intake rules kept of the device events, in order, for the frames to take.
    struct Entry {
        Kind kind;
        Source source;
        Vector2 position;
        int fingers;  // fingers on the screen after this event (the driving one included)
    };

    bool IsEmulatedMouse(double timeMs) const;
    void Push(Kind kind, Source source, Vector2 position);

    // Intake: the devices as the events so far leave them.
    std::vector<std::int64_t> _fingers;  // every finger on the screen, in the order they came down
    Source _owner = Source::None;        // who holds pointer button 0
    std::int64_t _driverId = 0;
    bool _driverBlocked = false;         // the first finger lifted while others stayed: none drives
    double _lastTouchMs = -1e300;

    std::vector<Entry> _queue;
    std::size_t _head = 0;

    // Delivered: what the frames have seen.
    bool _held = false;
    bool _touchDown = false;
    bool _touchSupported = false;
    int _fingersSeen = 0;
    Vector2 _pointer;
    Vector2 _touchPosition;
    std::int64_t _presses = 0;
};

}  // namespace engine
