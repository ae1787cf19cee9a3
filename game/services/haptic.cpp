/*
 * Forwards each kind of pulse to the haptics backend as a label and a preset. The pulses are
 * static and work before or without the component, whose Awake only settles which copy stays.
 */
#include "game/services/haptic.h"

#include "engine/core/world.h"
#include "engine/platform/haptics_backend.h"

using engine::HapticPreset;

void Haptic::Awake() {
    if (!Instance) {
        Instance = this;
        // Applies to the whole game object, so other components on it persist too.
        GetWorld().DontDestroyOnLoad(GetGameObject());
    } else if (Instance.Get() != this) {
        // Removes the duplicate's whole object, not just this component. The test above spares the
        // registered one should Awake reach it again.
        GetWorld().Destroy(GetGameObject());
    }
}

void Haptic::Selection() { engine::Haptics().Pulse("Selection", HapticPreset::Selection); }
void Haptic::Success() { engine::Haptics().Pulse("Success", HapticPreset::Success); }
void Haptic::Warning() { engine::Haptics().Pulse("Warning", HapticPreset::Warning); }
void Haptic::Failure() { engine::Haptics().Pulse("Failure", HapticPreset::Failure); }
void Haptic::LightImpact() { engine::Haptics().Pulse("LightImpact", HapticPreset::LightImpact); }
void Haptic::MediumImpact() { engine::Haptics().Pulse("MediumImpact", HapticPreset::MediumImpact); }
void Haptic::HeavyImpact() { engine::Haptics().Pulse("HeavyImpact", HapticPreset::HeavyImpact); }
void Haptic::Rigid() { engine::Haptics().Pulse("Rigid", HapticPreset::RigidImpact); }
void Haptic::Soft() { engine::Haptics().Pulse("Soft", HapticPreset::SoftImpact); }
// Sent to the backend like the others rather than skipped here.
void Haptic::None() { engine::Haptics().Pulse("None", HapticPreset::None); }
