/*
 * Switches components on and off through their world, and lets a base hook that does get called
 * mark itself as absent, so later calls can be skipped.
 */
#include "engine/core/component.h"

#include "engine/core/world.h"

namespace engine {

void Component::Enabled(bool value) {
    if (_enabled == value) return;
    _enabled = value;
    if (value) {
        // Before Awake or under an inactive object only the flag changes, and OnEnable has to
        // wait.
        if (_awoken && !_removed && _gameObject->ActiveInHierarchy()) GetWorld().EnableComponent(*this);
    } else if (_live) {
        GetWorld().DisableComponent(*this);
    }
}

void Component::LacksHook(std::uint8_t hookBit) {
    _lackedHooks |= hookBit;
    GetWorld().ListsChanged();
}

void Component::OnTriggerEnter(Collider& /*other*/) { _lackedHooks |= kLacksTriggerEnter; }
void Component::OnTriggerStay(Collider& /*other*/) { _lackedHooks |= kLacksTriggerStay; }

void Component::FixedUpdate() { LacksHook(World::ListBit(World::kFixedUpdateList)); }
void Component::Update() { LacksHook(World::ListBit(World::kUpdateList)); }
void Component::LateUpdate() { LacksHook(World::ListBit(World::kLateUpdateList)); }

}  // namespace engine
