// What a backend gives the frame driver (Runtime::Step): the device's events turned into the world's
// input and application events, the time the next frame advances, whether the game is paused, and the
// end of a frame (the host then draws it and presents it). The headless, SDL and browser backends
// implement it; none decides anything about presses: each feeds its device events to an InputAccumulator.
#pragma once

#include "engine/core/calendar_date.h"
#include "engine/core/world.h"
#include "engine/platform/device_date.h"

namespace engine {

class Platform {
public:
    virtual ~Platform() = default;

    // Handles the events that arrived since the last frame: pause, resume and quit go to the world at
    // once, and unless paused the world's input is filled for the frame about to run.
    virtual void BeginFrame(World& world) = 0;
    // Seconds of the frame about to run, as the backend's clock measures them (the world caps them).
    virtual float FrameTime() = 0;
    // While paused no frame runs; a backend that can, waits here a little for its next event.
    virtual bool Paused() const { return false; }
    // After the frame has run; the host draws it after that.
    virtual void EndFrame(World&) {}
    // Forgets the time spent away (after a pause, or a change of clock), so the game does not jump ahead.
    virtual void ResetClock() {}
    // The device's date in its own time zone.
    virtual CalendarDate Today() const { return DeviceDate(); }
};

}  // namespace engine
