/*
 * Routes haptic pulses to one installed backend, held with the vibration switch in process-wide
 * slots that start as the trace backend and no switch.
 */
#include "engine/platform/haptics_backend.h"

#include "engine/core/trace.h"

namespace engine {
namespace {

std::unique_ptr<HapticsBackend>& Installed() {
    static std::unique_ptr<HapticsBackend> backend = std::make_unique<TraceHapticsBackend>();
    return backend;
}

VibrationSwitch& InstalledSwitch() {
    static VibrationSwitch isVibrationOn = nullptr;
    return isVibrationOn;
}

}  // namespace

void TraceHapticsBackend::Pulse(std::string_view operationName, HapticPreset /*preset*/) {
    if (Trace::Enabled()) Trace::Event("haptic").Field("name", operationName);
}

void SetVibrationSwitch(VibrationSwitch isVibrationOn) { InstalledSwitch() = isVibrationOn; }

bool VibrationOn() {
    const VibrationSwitch isVibrationOn = InstalledSwitch();
    return !isVibrationOn || isVibrationOn();
}

void DeviceHapticsBackend::Pulse(std::string_view operationName, HapticPreset preset) {
    // Traced before the switch is asked, so the trace does not depend on the player's setting.
    _trace.Pulse(operationName, preset);
    if (VibrationOn()) Play(preset);
}

void SetHapticsBackend(std::unique_ptr<HapticsBackend> backend) {
    // The slot is refilled even for null, because Haptics() dereferences it unchecked. Replacing a
    // backend destroys the old one, so references to it must not be kept.
    Installed() = backend ? std::move(backend) : std::make_unique<TraceHapticsBackend>();
}

HapticsBackend& Haptics() { return *Installed(); }

}  // namespace engine
