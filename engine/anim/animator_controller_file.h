// Reading animator controller files (content/anim/*.json). A controller file:
//
//   {"defaultState": "Idle",
//    "triggers": ["Shoot"],                       optional; triggers named by transitions are added
//    "bools": ["Grounded"],                       optional
//    "states": [
//      {"name": "Idle", "speed": 1,
//       "clip": {"name": "idle", "length": 1.0, "loop": true,
//                "events": [{"time": 0.5, "function": "Footstep"}]}}],
//    "transitions": [
//      {"from": "Any", "to": "Shoot", "trigger": "Shoot"},
//      {"from": "Shoot", "to": "Idle", "exitTime": 1.0, "bools": {"Grounded": true}}]}
//
// The reader checks every field and names the file and the field it refuses.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/anim/animator_controller.h"
#include "engine/core/json_fwd.h"

namespace engine {

// A controller or an error naming the file and the field ("player.json: states[2].clip.length: ...").
struct AnimatorControllerLoad {
    std::shared_ptr<const AnimatorController> controller;
    std::string error;

    bool Ok() const { return error.empty(); }
};

// Parses a controller; `sourceName` names it in errors.
AnimatorControllerLoad ParseAnimatorController(const Json& json, std::string_view sourceName);
AnimatorControllerLoad ParseAnimatorControllerText(std::string_view text, std::string_view sourceName);
// Reads ContentDir()/"anim"/fileName once per run (the current world's services); later calls give the
// same controller (or error).
AnimatorControllerLoad LoadAnimatorController(std::string_view fileName);
// Reads and parses one controller file, keeping nothing (a changed file checked before a reload).
AnimatorControllerLoad ReadAnimatorController(const std::filesystem::path& file, std::string_view sourceName);
// Drops what LoadAnimatorController has read, so that the next call reads the files again (content
// reloaded while the game runs). Animators that hold a controller keep theirs.
void ForgetAnimatorControllers();

}  // namespace engine
