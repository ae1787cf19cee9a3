// Haptic pulses as an SDL rumble on the first haptic device SDL finds; without one, or with vibration
// off, nothing plays. Every pulse is still written to the trace, as headless runs do.
#pragma once

#include <memory>
#include <string_view>

#include "engine/platform/haptics_backend.h"

struct _SDL_Haptic;

namespace engine {

class SdlHapticsBackend final : public DeviceHapticsBackend {
public:
    SdlHapticsBackend();
    ~SdlHapticsBackend() override;
    SdlHapticsBackend(const SdlHapticsBackend&) = delete;
    SdlHapticsBackend& operator=(const SdlHapticsBackend&) = delete;

    bool HasDevice() const { return _device != nullptr; }

protected:
    void Play(HapticPreset preset) override;

private:
    _SDL_Haptic* _device = nullptr;
};

// Strength 0..1 and length in milliseconds of the rumble that stands for a preset.
struct RumblePattern {
    float strength = 0;
    unsigned milliseconds = 0;
};
RumblePattern RumbleFor(HapticPreset preset);

}  // namespace engine
