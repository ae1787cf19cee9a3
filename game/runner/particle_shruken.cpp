/*
 * Retires an effect once its particle systems have all died. Each enabling gathers the systems
 * afresh and starts a new watch, so a deactivated effect can be used again.
 */
#include "game/runner/particle_shruken.h"

#include "engine/core/fields.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"

void ParticleShruken::Reflect(engine::Fields<ParticleShruken>& fields) {
    fields.Add("OnlyDeactivate", &ParticleShruken::OnlyDeactivate);
    fields.Add("particles", &ParticleShruken::particles);
}

void ParticleShruken::OnEnable() {
    particles.clear();  // keeps its capacity: a reused effect does not allocate again
    CollectSystems(GetGameObject());
    engine::StartRoutine(*this, CheckIfAlive());
}

void ParticleShruken::CollectSystems(const engine::GameObject& object) {
    _found.clear();
    object.GetComponents(_found);
    // Copied out before the recursion below, which clears and refills the shared _found.
    for (engine::ParticleSystem* system : _found) particles.emplace_back(system);
    for (const engine::Transform* child : object.GetTransform().Children())
        if (child->GetGameObject().ActiveInHierarchy()) CollectSystems(child->GetGameObject());
}

engine::Routine ParticleShruken::CheckIfAlive() {
    // With no systems found the loop never runs, and the object is left as it is.
    while (!particles.empty()) {
        // Death is noticed at the next half-second check: systems that end at 1.2 s are seen at
        // about 1.5 s.
        co_await engine::WaitForSeconds(0.5f);
        bool anyAlive = false;
        for (const engine::Ref<engine::ParticleSystem>& ref : particles)
            if (const engine::ParticleSystem* system = ref.Get(); system && system->IsAlive()) anyAlive = true;
        if (anyAlive) continue;
        if (OnlyDeactivate) {
            GetGameObject().SetActive(false);
        } else {
            GetWorld().Destroy(GetGameObject());
        }
        co_return;
    }
}
