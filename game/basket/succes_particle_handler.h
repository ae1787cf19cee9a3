// The score volume inside the basket: every "Ball" passing through it gets a haptic pulse and the score
// effect, each time it enters.
#pragma once

#include "engine/core/component.h"
#include "engine/core/fields_fwd.h"
#include "engine/core/object.h"
#include "engine/fx/fx.h"

class SuccesParticleHandler final : public engine::Component {
public:
    void OnTriggerEnter(engine::Collider& other) override;

    static void Reflect(engine::Fields<SuccesParticleHandler>& fields);

private:
    engine::Ref<engine::ParticleSystem> _succesParticle;
};
