/*
 * Plays each haptic preset as a single rumble whose strength and length come from a fixed table. A
 * null _device stands for every way the set-up can end without a usable device, and Play then
 * returns at once.
 */
#include "engine/platform/sdl_haptics.h"

#include <SDL.h>

#include "engine/core/log.h"

namespace engine {

RumblePattern RumbleFor(HapticPreset preset) {
    switch (preset) {
        case HapticPreset::None: return {0, 0};
        case HapticPreset::Selection: return {0.2f, 15};
        case HapticPreset::LightImpact: return {0.3f, 20};
        case HapticPreset::SoftImpact: return {0.35f, 30};
        case HapticPreset::MediumImpact: return {0.55f, 30};
        case HapticPreset::RigidImpact: return {0.7f, 25};
        case HapticPreset::HeavyImpact: return {0.9f, 40};
        case HapticPreset::Success: return {0.6f, 80};
        case HapticPreset::Warning: return {0.7f, 120};
        case HapticPreset::Failure: return {1.0f, 160};
    }
    // Reached only by a value outside the enumerators; its zero length makes Play skip it, as it
    // does None.
    return {0, 0};
}

SdlHapticsBackend::SdlHapticsBackend() {
    if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) return;  // no haptics support: pulses are only traced
    if (SDL_NumHaptics() <= 0) return;
    _device = SDL_HapticOpen(0);
    if (_device && SDL_HapticRumbleInit(_device) != 0) {
        LogWarning(std::string("haptic device without rumble: ") + SDL_GetError());
        SDL_HapticClose(_device);
        // Keeps Play and the destructor off the handle just closed.
        _device = nullptr;
    }
}

SdlHapticsBackend::~SdlHapticsBackend() {
    if (_device) SDL_HapticClose(_device);
    // Balances the constructor's SDL_InitSubSystem, and only after the device is closed.
    if (SDL_WasInit(SDL_INIT_HAPTIC)) SDL_QuitSubSystem(SDL_INIT_HAPTIC);
}

void SdlHapticsBackend::Play(HapticPreset preset) {
    if (!_device) return;
    const RumblePattern pattern = RumbleFor(preset);
    if (pattern.milliseconds > 0) SDL_HapticRumblePlay(_device, pattern.strength, pattern.milliseconds);
}

}  // namespace engine
