// An oil patch on the road: the runner slips (its fall animation) when it enters, and the stack loses
// balls on every physics step the runner spends inside while the level is being played.
#pragma once

#include "engine/core/component.h"
#include "engine/core/fields_fwd.h"

namespace engine {
class Collider;
}

class OilObstacle final : public engine::Component {
public:
    // The slip plays in any game state; only the ball loss waits for play.
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& other) override;

    static void Reflect(engine::Fields<OilObstacle>& /*fields*/) {}
};
