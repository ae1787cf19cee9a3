// The settings button and its panel: sound, music and vibration on or off, sound and vibration written
// to the saved settings record and music to its own record (each saves itself), and a close button. While the panel is open the game stands still (the
// world's time scale is 0) and no press reaches the game: neither a tap on the panel nor the tap on
// the button that opened it steers, shoots or counts as a finale tap. Each toggle shows its state in
// its label and colour. The button keeps to the top right corner of the screen's safe area whatever
// the screen's shape (it is a direct child of its canvas). The first live panel registers; a later one is left alone.
#pragma once

#include "engine/core/component.h"
#include "engine/core/fields_fwd.h"
#include "engine/core/game_object.h"
#include "engine/core/instance_ref.h"
#include "engine/core/object.h"
#include "engine/ui/ui.h"
#include "game/input/input_gate.h"

class SettingsPanel final : public engine::Component, public Ortelune::InputGate {
public:
    static inline engine::InstanceRef<SettingsPanel> Instance;

    bool IsOpen() const { return _isOpen; }
    void Open();
    void Close();
    void ToggleSound();
    void ToggleMusic();
    void ToggleVibration();

    // Open, or held sideways (TurnPhoneScreen): every press; closed: a press on the settings button.
    bool TakesPress(engine::Vector2 pixels) const override;

    static void Reflect(engine::Fields<SettingsPanel>& fields);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    void KeepButtonInCorner();
    void Show(bool open);
    void ShowSwitches();

    engine::Ref<engine::UIElement> _openButton;  // the gear
    engine::Ref<engine::GameObject> _panel;
    engine::Ref<engine::Image> _soundSwitch;
    engine::Ref<engine::Text> _soundLabel;
    engine::Ref<engine::Image> _musicSwitch;
    engine::Ref<engine::Text> _musicLabel;
    engine::Ref<engine::Image> _vibrationSwitch;
    engine::Ref<engine::Text> _vibrationLabel;
    engine::Color _onColor{0.2f, 0.75f, 0.3f, 1};
    engine::Color _offColor{0.45f, 0.45f, 0.5f, 1};
    float _cornerMargin = 0;  // canvas units further in than the screen's safe area
    bool _isOpen = false;
};
