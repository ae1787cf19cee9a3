// A trigger volume after the vacuum machine: the first time the runner passes, the machine collapses.
#pragma once

#include "engine/core/component.h"
#include "engine/core/fields_fwd.h"
#include "engine/core/object.h"
#include "game/basket/basket_vacuum_machine.h"

class VacuumDestroyer final : public engine::Component {
public:
    bool IsTriggered() const { return _isTriggered; }

    void OnTriggerEnter(engine::Collider& other) override;

    static void Reflect(engine::Fields<VacuumDestroyer>& fields);

private:
    bool _isTriggered = false;  // once per scene load
    engine::Ref<BasketVacuumMachine> _myMachine;
};
