// The volume across the road where the finale begins. A stack ball arriving first stops the steering;
// the runner arriving stops the run and the stack, brings in the finale bar (with the hint on the first
// level) and starts the finale. Whichever comes first lights the trigger's effects, once.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/fields_fwd.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"

namespace engine {
class Collider;
}

class EndGameTrigger final : public engine::Component {
public:
    static constexpr const char* kHint = "Tap tap to jump high";

    // Reacts in any game state; the finale itself waits for play.
    void OnTriggerEnter(engine::Collider& other) override;
    // The runner has entered: the finale has begun.
    bool IsEndGameStarted() const { return _isEndGameStarted; }

    static void Reflect(engine::Fields<EndGameTrigger>& fields);

private:
    void StartEndGame();
    void PlayEffects();

    std::vector<engine::Ref<engine::GameObject>> _endGameParticles;
    bool _isTriggered = false;
    bool _isEndGameStarted = false;
};
