// Cleans up an effect object once every particle system on it (and on its active descendants) has
// finished: deactivates it for reuse, or destroys it. Each enable starts a fresh watch, so a reused
// effect is watched again.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/fields_fwd.h"
#include "engine/core/object.h"
#include "engine/fx/fx.h"
#include "engine/routine/routine.h"

class ParticleShruken final : public engine::Component {
public:
    bool OnlyDeactivate = false;  // true: deactivate when done, false: destroy
    std::vector<engine::Ref<engine::ParticleSystem>> particles;  // rebuilt at each enable

    static void Reflect(engine::Fields<ParticleShruken>& fields);

protected:
    void OnEnable() override;

private:
    void CollectSystems(const engine::GameObject& object);
    // Looks every half second; with no systems it ends at once and the object stays.
    engine::Routine CheckIfAlive();

    std::vector<engine::ParticleSystem*> _found;  // scratch for one object's systems
};
