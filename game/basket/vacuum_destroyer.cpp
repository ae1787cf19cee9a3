#include "game/basket/vacuum_destroyer.h"

#include "engine/physics/physics.h"

void VacuumDestroyer::OnTriggerEnter(engine::Collider& other) {
    if (_isTriggered) return;
    if (!other.GetGameObject().CompareTag("Player")) return;
    _isTriggered = true;
    if (BasketVacuumMachine* machine = _myMachine.Get()) machine->BlowYourSelf();
}
