// Turns a browser's touch and mouse events, which arrive one by one between frames, into the world's input
// snapshot at the start of each frame. Kept apart from the browser backend so that it runs (and is tested)
// anywhere.
//
// - The first finger down drives everything: it is the first touch (with its phases) and also pointer
//   button 0, as touch screens report it, so the UI's buttons see it. Further fingers only count in
//   touchCount; lifting one of them leaves the first finger's press alone. Once the first finger lifts,
//   fingers still down drive nothing until every finger is up.
// - The mouse is pointer button 0 only. Browsers follow a touch with mouse events of their own for the same
//   contact; mouse events while a finger is down or within kEmulatedMouseWindow of the last touch are those
//   and are dropped, so a touch counts once.
// - A press and its release in the same frame: the release waits for the next frame, so every press is
//   seen down first.
// - touchSupported: from the first touch seen until a real mouse button goes down (a device with both
//   plays with whichever was used last; a held mouse button must not read as "touches lifted").
//
// Positions are pixels with the origin at the bottom-left, as the world wants them; the caller converts.
// Times are milliseconds on any steady clock (the events' own time stamps).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/input.h"
#include "engine/core/math.h"

namespace engine {

class TouchTracker {
public:
    static constexpr double kEmulatedMouseWindow = 1000;

    void TouchStart(std::int64_t id, Vector2 position, double timeMs);
    void TouchMove(std::int64_t id, Vector2 position, double timeMs);
    // A lifted or cancelled finger.
    void TouchEnd(std::int64_t id, Vector2 position, double timeMs);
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

private:
    bool IsEmulatedMouse(double timeMs) const;
    void Press(Vector2 position);
    void Release();

    std::vector<std::int64_t> _fingers;  // every finger on the screen, in the order they came down
    bool _driverDown = false;            // the first finger is still down
    bool _driverBlocked = false;         // it lifted while others stayed: none drives until all are up
    std::int64_t _driverId = 0;
    bool _began = false, _ended = false, _moved = false;
    double _lastTouchMs = -1e300;
    bool _touchSupported = false;

    // Pointer button 0, from the first finger or the mouse.
    bool _held = false;
    bool _pressed = false;               // went down since the last frame
    bool _releasePending = false;        // went up since the last frame
    bool _mouseDriven = false;
    Vector2 _pointer;
    Vector2 _touchPosition;
    std::int64_t _presses = 0;
};

}  // namespace engine
