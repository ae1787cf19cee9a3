// A list of calls that a scene file binds to a moment of play: each call names a target object and a
// function, and invoking the list hands the function name to every SceneEventReceiver on the target.
//
//   "dragStartedSceneEvent": {"calls": [{"target": "Level/Crate", "function": "Lift"}]}
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/fields_fwd.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"

// Implemented by components that scene-bound calls may reach (alongside engine::Component). The return
// value says whether the receiver knew the function.
class SceneEventReceiver {
public:
    virtual ~SceneEventReceiver() = default;
    virtual bool OnSceneEvent(std::string_view function) = 0;
};

struct SceneEventCall {
    engine::Ref<engine::GameObject> target;
    std::string function;

    static void Reflect(engine::Fields<SceneEventCall>& fields);
};

class SceneEvent {
public:
    bool Empty() const { return calls.empty(); }
    // Calls in list order; every receiver on a target gets the call, enabled or not. A destroyed target
    // is skipped; a function no receiver knows is warned about once per call.
    void Invoke();

    std::vector<SceneEventCall> calls;

    static void Reflect(engine::Fields<SceneEvent>& fields);

private:
    std::vector<bool> _warned;  // per call
};
