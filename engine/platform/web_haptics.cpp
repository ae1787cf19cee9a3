#include "engine/platform/web_haptics.h"

#include <emscripten.h>

#include <array>

namespace engine {
namespace {

// Impacts are one pulse, longer for heavier ones; the outcomes are rhythms a player tells apart without
// looking: two quick beats for success, a long-short for a warning, three slow ones for a failure.
constexpr std::array kSelection{8};
constexpr std::array kSuccess{20, 60, 35};
constexpr std::array kWarning{45, 90, 20};
constexpr std::array kFailure{60, 70, 60, 70, 90};
constexpr std::array kLight{12};
constexpr std::array kMedium{22};
constexpr std::array kHeavy{40};
constexpr std::array kRigid{16};
constexpr std::array kSoft{30};

// navigator.vibrate may be missing, may throw where a policy forbids it, and only works after the page
// has been tapped; none of that is worth a message.
EM_JS(void, hoopstack_vibrate, (const int* pattern, int count), {
    if (typeof navigator === "undefined" || typeof navigator.vibrate !== "function") return;
    if (navigator.userActivation && !navigator.userActivation.hasBeenActive) return;
    var steps = [];
    for (var i = 0; i < count; ++i) steps.push(HEAP32[(pattern >> 2) + i]);
    try {
        navigator.vibrate(steps);
    } catch (e) {
    }
});

}  // namespace

std::span<const int> VibrationPattern(HapticPreset preset) {
    switch (preset) {
        case HapticPreset::None: return {};
        case HapticPreset::Selection: return kSelection;
        case HapticPreset::Success: return kSuccess;
        case HapticPreset::Warning: return kWarning;
        case HapticPreset::Failure: return kFailure;
        case HapticPreset::LightImpact: return kLight;
        case HapticPreset::MediumImpact: return kMedium;
        case HapticPreset::HeavyImpact: return kHeavy;
        case HapticPreset::RigidImpact: return kRigid;
        case HapticPreset::SoftImpact: return kSoft;
    }
    return {};
}

void WebHapticsBackend::Play(HapticPreset preset) {
    const std::span<const int> pattern = VibrationPattern(preset);
    if (!pattern.empty()) hoopstack_vibrate(pattern.data(), static_cast<int>(pattern.size()));
}

}  // namespace engine
