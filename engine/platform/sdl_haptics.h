// Haptic pulses as an SDL rumble on the first haptic device SDL finds; without one nothing plays. Every
// pulse is still written to the trace, as headless runs do.
#pragma once

#include <memory>
#include <string_view>

#include "engine/platform/haptics_backend.h"

struct _SDL_Haptic;

namespace engine {

class SdlHapticsBackend final : public HapticsBackend {
public:
    SdlHapticsBackend();
    ~SdlHapticsBackend() override;
    SdlHapticsBackend(const SdlHapticsBackend&) = delete;
    SdlHapticsBackend& operator=(const SdlHapticsBackend&) = delete;

    void Pulse(std::string_view operationName, HapticPreset preset) override;
    bool HasDevice() const { return _device != nullptr; }

private:
    _SDL_Haptic* _device = nullptr;
    TraceHapticsBackend _trace;
};

// Strength 0..1 and length in milliseconds of the rumble that stands for a preset.
struct RumblePattern {
    float strength = 0;
    unsigned milliseconds = 0;
};
RumblePattern RumbleFor(HapticPreset preset);

}  // namespace engine
