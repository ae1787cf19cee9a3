#include "engine/platform/haptics_backend.h"

#include "engine/core/services.h"
#include "engine/core/trace.h"

namespace engine {
namespace {

struct InstalledHaptics final : Services::Part {
    std::unique_ptr<HapticsBackend> backend = std::make_unique<TraceHapticsBackend>();
    VibrationSwitch isVibrationOn = nullptr;
};

InstalledHaptics& Installed() { return Services::Current().Of<InstalledHaptics>(); }

}  // namespace

void TraceHapticsBackend::Pulse(std::string_view operationName, HapticPreset /*preset*/) {
    if (Trace::Enabled()) Trace::Event("haptic").Field("name", operationName);
}

void SetVibrationSwitch(VibrationSwitch isVibrationOn) { Installed().isVibrationOn = isVibrationOn; }

bool VibrationOn() {
    const VibrationSwitch isVibrationOn = Installed().isVibrationOn;
    return !isVibrationOn || isVibrationOn();
}

void DeviceHapticsBackend::Pulse(std::string_view operationName, HapticPreset preset) {
    // Traced before the switch is asked, so the trace does not depend on the player's setting.
    _trace.Pulse(operationName, preset);
    if (VibrationOn()) Play(preset);
}

void SetHapticsBackend(Services& services, std::unique_ptr<HapticsBackend> backend) {
    services.Of<InstalledHaptics>().backend = backend ? std::move(backend) : std::make_unique<TraceHapticsBackend>();
}

void SetHapticsBackend(std::unique_ptr<HapticsBackend> backend) { SetHapticsBackend(Services::Current(), std::move(backend)); }

HapticsBackend& Haptics() { return *Installed().backend; }

}  // namespace engine
