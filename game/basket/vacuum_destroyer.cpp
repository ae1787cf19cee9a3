/*
 * Collapses the linked machine on the player's first entry and ignores other objects; the flag is
 * set before the machine is looked up, so a missing machine still uses up the trigger.
 */
#include "game/basket/vacuum_destroyer.h"

#include "engine/core/fields.h"
#include "engine/physics/physics.h"

void VacuumDestroyer::Reflect(engine::Fields<VacuumDestroyer>& fields) {
    fields.Add("_isTriggered", &VacuumDestroyer::_isTriggered);
    fields.Add("_myMachine", &VacuumDestroyer::_myMachine);
}

void VacuumDestroyer::OnTriggerEnter(engine::Collider& other) {
    if (_isTriggered) return;
    if (!other.GetGameObject().CompareTag("Player")) return;
    _isTriggered = true;
    if (BasketVacuumMachine* machine = _myMachine.Get()) machine->BlowYourSelf();
}
