// Haptic pulses as navigator.vibrate patterns in the browser. Where the page has no vibration (many
// desktop and some phone browsers), or before the first tap (browsers refuse vibration until then),
// nothing plays and nothing is reported; nor with vibration off. Every pulse is still written to the
// trace, as headless runs do.
#pragma once

#include <span>
#include <string_view>

#include "engine/platform/haptics_backend.h"

namespace engine {

class WebHapticsBackend final : public DeviceHapticsBackend {
protected:
    void Play(HapticPreset preset) override;
};

// Milliseconds of vibration and pause, alternating and starting with vibration; empty for None.
std::span<const int> VibrationPattern(HapticPreset preset);

}  // namespace engine
