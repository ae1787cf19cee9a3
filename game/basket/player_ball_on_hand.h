// Spins the ball shown in the player's hand, in the physics step, about each of its own axes.
#pragma once

#include "engine/core/component.h"
#include "engine/core/fields_fwd.h"

class PlayerBallOnHand final : public engine::Component {
public:
    static void Reflect(engine::Fields<PlayerBallOnHand>& fields);

protected:
    void FixedUpdate() override;

private:
    float _rotationSpeed = 250;  // degrees per second about each local axis
};
