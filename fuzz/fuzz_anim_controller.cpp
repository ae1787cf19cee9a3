// An animator controller file as the loader reads it. Input: the file's text.
//
// Checks beyond "no crash": the text parses into the scene loader's document as the JSON library parses
// it; a refused file gives an error naming the file and no controller; an accepted one holds only what
// the animator may index and time without further checks.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/anim/anim.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/json_doc_check.h"

namespace {

// An empty list refuses every index, and -1 fails the first test before the cast could wrap it to
// a huge value.
bool InRange(int index, std::size_t size) { return index >= 0 && static_cast<std::size_t>(index) < size; }

// Walks from the states through their clips, events and curves to the transitions, testing each
// index against the list it points into and each time, speed and value for being finite.
void CheckController(const engine::AnimatorController& c) {
    FUZZ_CHECK(!c.states.empty() && InRange(c.defaultState, c.states.size()), "a default state that exists");
    for (const engine::AnimatorState& state : c.states) {
        // FindState need only return some index, so this does not demand that names are unique.
        FUZZ_CHECK(!state.name.empty() && c.FindState(state.name) >= 0, "named states");
        // Speed 0 is allowed, unlike a clip length of 0.
        FUZZ_CHECK(std::isfinite(state.speed) && state.speed >= 0, "a finite speed, not negative");
        const engine::AnimationClip& clip = state.clip;
        FUZZ_CHECK(std::isfinite(clip.length) && clip.length > 0, "a finite clip length above zero");
        for (std::size_t i = 0; i < clip.events.size(); ++i) {
            const engine::AnimationEvent& event = clip.events[i];
            FUZZ_CHECK(std::isfinite(event.time) && event.time >= 0 && event.time <= clip.length, "events in the clip");
            // Events may share a time; only a step backwards fails.
            FUZZ_CHECK(i == 0 || clip.events[i - 1].time <= event.time, "events sorted by time");
            FUZZ_CHECK(!event.function.empty(), "events name a function");
        }
        for (const engine::AnimationCurve& curve : clip.curves) {
            FUZZ_CHECK(InRange(curve.target, c.curveTargets.size()), "a curve's target is listed");
            FUZZ_CHECK(!curve.keys.empty(), "a curve has keys");
            FUZZ_CHECK(static_cast<std::size_t>(curve.channel) < engine::kPoseChannelCount, "a known joint");
            for (std::size_t i = 0; i < curve.keys.size(); ++i) {
                const engine::CurveKey& key = curve.keys[i];
                FUZZ_CHECK(std::isfinite(key.time) && key.time >= 0 && key.time <= clip.length, "keys in the clip");
                // Stricter than for events: two keys at the same time would leave a span of zero
                // length between them.
                FUZZ_CHECK(i == 0 || curve.keys[i - 1].time < key.time, "keys in rising time order");
                FUZZ_CHECK(std::isfinite(key.value.x) && std::isfinite(key.value.y) && std::isfinite(key.value.z), "finite values");
            }
            // Samples before the clip, at its start, inside it, at its end and past it: a length
            // of 2 gives -1, 0, 0.74, 2 and 3. Times outside the clip must give finite values too.
            for (const float t : {-1.0f, 0.0f, clip.length * 0.37f, clip.length, clip.length + 1}) {
                const engine::Vector3 v = curve.Sample(t);
                FUZZ_CHECK(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z), "finite samples");
            }
        }
    }
    for (const engine::AnimatorTransition& t : c.transitions) {
        // Only the source may be kAnyState; the destination has to be a real state.
        FUZZ_CHECK(t.from == engine::AnimatorTransition::kAnyState || InRange(t.from, c.states.size()), "from");
        FUZZ_CHECK(InRange(t.to, c.states.size()), "to");
        // -1 stands for no trigger; other values must index the trigger list.
        FUZZ_CHECK(t.trigger == -1 || InRange(t.trigger, c.triggers.size()), "trigger");
        // Checked for every transition, whether or not HasExitTime() is true.
        FUZZ_CHECK(std::isfinite(t.exitTime), "a finite exit time");
        // One of a trigger, an exit time or a bool is enough; a transition with none of them
        // fails.
        FUZZ_CHECK(t.trigger >= 0 || t.HasExitTime() || !t.bools.empty(), "a transition has a condition");
        for (const engine::AnimatorBoolCondition& b : t.bools) FUZZ_CHECK(InRange(b.parameter, c.bools.size()), "bool");
    }
}

}  // namespace

// The same text goes first through the JSON comparison and then through the controller loader. A
// refusal is a normal outcome: its error is checked and the run ends there, while an accepted
// controller goes on to CheckController.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    CheckJsonDocReadsAsTheLibrary(text);
    const engine::AnimatorControllerLoad load = engine::ParseAnimatorControllerText(text, "fuzz.json");
    if (!load.Ok()) {
        FUZZ_CHECK(!load.controller, "a refused file gives no controller");
        // Searching back from position 0 can match only at the start, so this is a prefix test.
        FUZZ_CHECK(load.error.rfind("fuzz.json: ", 0) == 0, "the error names the file");
        FUZZ_CHECK(IsOneShortLine(load.error), "the error is one short line of UTF-8");
        return 0;
    }
    FUZZ_CHECK(load.controller, "an accepted file gives a controller");
    CheckController(*load.controller);
    return 0;
}
