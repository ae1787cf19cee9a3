// Removes its scene object a fixed time after it was created (short-lived effects and debris).
// A global game type; the engine's free function of the same name lives in namespace engine.
#pragma once

#include "engine/core/component.h"
#include "engine/core/fields_fwd.h"

class Destroy final : public engine::Component {
public:
    float lifetime = 2;  // seconds from creation to removal

    static void Reflect(engine::Fields<Destroy>& fields);

protected:
    void OnFieldsLoaded() override;
    void Awake() override;
};
