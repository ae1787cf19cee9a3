// A headless input script as the parser reads it, then played on the headless platform. Input: the
// script's text.
//
// Checks beyond "no crash": a refused script gives an error naming the source and line, and no
// events; an accepted one is in time order with presses and releases alternating, and the platform
// delivers its events frame by frame with the pointer state they imply.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/platform/headless.h"
#include "fuzz/fuzz_check.h"

namespace {

// Frames played at most: a script may wait far longer than any input worth fuzzing.
constexpr int kMaxFrames = 240;

void CheckEvents(const engine::InputScript& script) {
    bool held = false;
    double last = 0;
    int lastLine = 0;
    for (const engine::InputEvent& event : script.events) {
        FUZZ_CHECK(std::isfinite(event.time) && event.time >= last, "times in order");
        FUZZ_CHECK(event.line > lastLine, "one event per line, lines in order");
        if (event.kind == engine::InputEventKind::Down) {
            FUZZ_CHECK(!held, "a press while up");
            held = true;
        } else if (event.kind == engine::InputEventKind::Up) {
            FUZZ_CHECK(held, "a release while down");
            held = false;
        }
        if (event.kind != engine::InputEventKind::Up)
            FUZZ_CHECK(!(event.position.x < 0) && !(event.position.y < 0), "positions not negative");
        last = event.time;
        lastLine = event.line;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    engine::InputScript script;
    script.events.push_back({});  // a reused script must not keep old events
    std::string error;
    if (!engine::ParseInputScript(text, "fuzz.txt", script, error)) {
        FUZZ_CHECK(script.events.empty(), "a refused script gives no events");
        FUZZ_CHECK(error.rfind("fuzz.txt:", 0) == 0, "the error names the source and line");
        FUZZ_CHECK(IsOneShortLine(error), "the error is one short line of UTF-8");
        return 0;
    }
    FUZZ_CHECK(error.empty(), "an accepted script sets no error");
    CheckEvents(script);
    std::string fits;
    const bool inside = engine::CheckInputScriptFits(script, "fuzz.txt", {1080, 1920}, fits);
    FUZZ_CHECK(inside == fits.empty(), "the screen check says why it fails");

    engine::World world;
    engine::HeadlessPlatform platform({1080, 1920}, script);
    for (int frame = 0; frame < kMaxFrames && !platform.ScriptDone(); ++frame) {
        platform.BeginFrame(world);
        const engine::InputState& input = world.Input();
        FUZZ_CHECK(!(input.pointerDown && input.pointerUp), "a press and a release in separate frames");
        FUZZ_CHECK(!input.pointerDown || input.pointerHeld, "a press holds the pointer");
        FUZZ_CHECK(!input.pointerUp || !input.pointerHeld, "a release lets go");
        world.Frame(platform.FrameTime());
    }
    return 0;
}
