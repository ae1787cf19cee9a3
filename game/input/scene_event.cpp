/*
 * Offers each function name in a scene-bound list to the receivers on the call's target, looking
 * them up afresh for every call. A name that nobody accepts is logged, with the list index
 * remembering that it was.
 */
#include "game/input/scene_event.h"

#include "engine/core/fields.h"
#include "engine/core/log.h"

void SceneEvent::Reflect(engine::Fields<SceneEvent>& fields) {
    fields.Add("calls", &SceneEvent::calls);
}

void SceneEvent::Invoke() {
    // Indexed: a receiver may change this list while it runs.
    for (std::size_t i = 0; i < calls.size(); ++i) {
        engine::GameObject* target = calls[i].target.Get();
        if (!target) continue;
        const std::string function = calls[i].function;  // the call entry may go away meanwhile
        std::vector<SceneEventReceiver*> receivers;
        target->GetComponents(receivers);
        bool known = false;
        // The call stands left of the || so that receivers after the first one that knew the
        // function still get it.
        for (SceneEventReceiver* receiver : receivers) known = receiver->OnSceneEvent(function) || known;
        // A receiver may have shortened the list, and then _warned, sized from it below, could
        // lack a slot i.
        if (known || i >= calls.size()) continue;
        if (_warned.size() < calls.size()) _warned.resize(calls.size(), false);
        if (_warned[i]) continue;
        _warned[i] = true;
        engine::LogWarning("scene event call \"" + function + "\" on \"" + target->Path() +
                           "\": no receiver there knows this function");
    }
}

void SceneEventCall::Reflect(engine::Fields<SceneEventCall>& fields) {
    fields.Add("target", &SceneEventCall::target);
    fields.Add("function", &SceneEventCall::function);
}
