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

class HeadlessPlatform {
public:
    static constexpr float kFrameTime = 1.0f / 60.0f;

    // With touch on (the default), script events are also the first touch, with its phases.
    explicit HeadlessPlatform(Vector2 screenSize = {1080, 1920}, InputScript script = {}, bool touch = true);

    float FrameTime() const { return kFrameTime; }
    // Fills the world's input snapshot for the next frame from the events due by then. At most one
    // press or release is delivered per frame, so every press is seen down and every release up;
    // a later one waits for the next frame.
    void BeginFrame(World& world);
    // Whether every scripted event has been delivered.
    bool ScriptDone() const { return _next >= _script.events.size(); }

private:
    Vector2 _screenSize;
    InputScript _script;
    bool _touch;
    std::size_t _next = 0;
    std::int64_t _frame = 0;
    bool _held = false;
    Vector2 _position;
};

}  // namespace engine
