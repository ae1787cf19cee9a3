// Where haptic pulses go. The game names a pulse by its operation and the library preset it plays; a
// backend turns that into whatever the device can do. The default records each pulse in the trace
// (headless runs); a device backend (e.g. an SDL rumble) is installed by the platform at start-up and
// maps each preset to its own pattern. The player's vibration setting is applied only there, at the
// device: every pulse is traced whether or not the device then moves.
#pragma once

#include <memory>
#include <string_view>

namespace engine {

class Services;

// The preset patterns of the haptics library, by their library numbers.
enum class HapticPreset : int {
    None = -1,
    Selection = 0,
    Success = 1,
    Warning = 2,
    Failure = 3,
    LightImpact = 4,
    MediumImpact = 5,
    HeavyImpact = 6,
    RigidImpact = 7,
    SoftImpact = 8,
};

class HapticsBackend {
public:
    virtual ~HapticsBackend() = default;
    // Plays `preset` at once. `operationName` is the game's name for the pulse ("LightImpact").
    virtual void Pulse(std::string_view operationName, HapticPreset preset) = 0;
};

// Writes a `haptic` trace event with field `name` per pulse; plays nothing.
class TraceHapticsBackend final : public HapticsBackend {
public:
    void Pulse(std::string_view operationName, HapticPreset preset) override;
};

// Whether the device may vibrate now; asked at every pulse, so a change of the setting takes effect
// at once. The game installs it (the saved settings); none installed, or null: always.
using VibrationSwitch = bool (*)();
void SetVibrationSwitch(VibrationSwitch isVibrationOn);
bool VibrationOn();

// A backend that moves a device: traces each pulse as the trace backend does, then plays it on the
// device unless vibration is off.
class DeviceHapticsBackend : public HapticsBackend {
public:
    void Pulse(std::string_view operationName, HapticPreset preset) final;

protected:
    virtual void Play(HapticPreset preset) = 0;

private:
    TraceHapticsBackend _trace;
};

// Installs the backend that plays every later pulse of the current world's services; null puts the
// trace backend back. The vibration switch is kept with it.
void SetHapticsBackend(std::unique_ptr<HapticsBackend> backend);
void SetHapticsBackend(Services& services, std::unique_ptr<HapticsBackend> backend);
HapticsBackend& Haptics();

}  // namespace engine
