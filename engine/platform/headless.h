// The headless platform: a fixed frame time and input from a script, so that a run is the same on
// every machine.
//
// Input script, one event per line, times in seconds from the start, pixels with the origin at the
// bottom-left of the screen; '#' starts a comment:
//
//   0.5  down 540 400
//   0.6  move 560 420
//   0.9  up
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/world.h"
#include "engine/platform/input_accumulator.h"
#include "engine/platform/platform.h"

namespace engine {

enum class InputEventKind { Down, Move, Up };

struct InputEvent {
    double time = 0;
    InputEventKind kind = InputEventKind::Move;
    Vector2 position;  // unused for Up
    int line = 0;      // in the script, for messages
};

struct InputScript {
    std::vector<InputEvent> events;  // in time order
};

// Parses script text. On a bad line returns false with "<sourceName>:<line>: <what is wrong>". Times may
// not go backwards; a down needs the pointer up and an up needs it down.
bool ParseInputScript(std::string_view text, std::string_view sourceName, InputScript& script, std::string& error);
bool LoadInputScript(const std::filesystem::path& file, InputScript& script, std::string& error);
// False with the line of the first event outside a screen of that size.
bool CheckInputScriptFits(const InputScript& script, std::string_view sourceName, Vector2 screenSize, std::string& error);

class HeadlessPlatform final : public Platform {
public:
    static constexpr float kFrameTime = 1.0f / 60.0f;
    // Every headless run lives on the same day, so that what depends on the date plays the same anywhere.
    static constexpr CalendarDate kFixedDate{2027, 1, 5};

    // With touch on (the default), script events are a finger (which touch screens also report as
    // pointer button 0); with it off, the mouse.
    explicit HeadlessPlatform(Vector2 screenSize = {1080, 1920}, InputScript script = {}, bool touch = true);

    // Feeds the script's events due by the end of the frame about to run to the input accumulator,
    // which fills the world's input.
    void BeginFrame(World& world) override;
    float FrameTime() override { return kFrameTime; }
    CalendarDate Today() const override { return kFixedDate; }
    // Whether every scripted event has reached the game.
    bool ScriptDone() const { return _next >= _script.events.size() && !_input.Pending(); }

private:
    Vector2 _screenSize;
    InputScript _script;
    bool _touch;
    std::size_t _next = 0;
    std::int64_t _frame = 0;
    bool _held = false;
    Vector2 _position;
    InputAccumulator _input;
};

}  // namespace engine
