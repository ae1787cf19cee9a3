// One static call per kind of haptic pulse, each playing one preset of the haptics library at once.
// The pulses consult neither the instance nor the saved vibration setting: that one is applied where
// a pulse reaches the device (engine/platform/haptics_backend.h), and every pulse is traced either way.
// The component exists only to be placed once in the first scene and kept for the whole run.
#pragma once

#include "engine/core/component.h"
#include "engine/core/fields_fwd.h"
#include "engine/core/instance_ref.h"
#include "engine/core/object.h"

class Haptic final : public engine::Component {
public:
    static inline engine::InstanceRef<Haptic> Instance;

    static void Selection();
    static void Success();
    static void Warning();
    static void Failure();
    static void LightImpact();
    static void MediumImpact();
    static void HeavyImpact();
    static void Rigid();
    static void Soft();
    static void None();

    static void Reflect(engine::Fields<Haptic>& /*fields*/) {}

protected:
    // The first live one registers and survives scene loads; a later one removes its own object.
    void Awake() override;
};
