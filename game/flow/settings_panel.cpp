/*
 * Runs the settings panel and answers, as the input gate, whether a press belongs to it rather
 * than to the game. Opening and closing both go through one step that sets the open flag, the
 * world's time scale and the panel's visibility together. The toggles write straight to the save
 * manager's records and then redraw the switches from them, so the panel holds no copy of the
 * settings.
 */
#include "game/flow/settings_panel.h"

#include "engine/core/fields.h"
#include "engine/core/world.h"
#include "engine/ui/safe_area.h"
#include "game/flow/turn_phone_screen.h"
#include "game/save/save_manager.h"
#include "game/util/registered.h"

namespace {

// A scene without a save manager shows the defaults and keeps nothing.
SettingsSaveState* SavedSettings() {
    SaveManager* save = SaveManager::Instance.Get();
    return save ? &save->SettingsState : nullptr;
}

}  // namespace

void SettingsPanel::Reflect(engine::Fields<SettingsPanel>& fields) {
    fields.Add("_openButton", &SettingsPanel::_openButton);
    fields.Add("_panel", &SettingsPanel::_panel);
    fields.Add("_soundSwitch", &SettingsPanel::_soundSwitch);
    fields.Add("_soundLabel", &SettingsPanel::_soundLabel);
    fields.Add("_musicSwitch", &SettingsPanel::_musicSwitch);
    fields.Add("_musicLabel", &SettingsPanel::_musicLabel);
    fields.Add("_vibrationSwitch", &SettingsPanel::_vibrationSwitch);
    fields.Add("_vibrationLabel", &SettingsPanel::_vibrationLabel);
    fields.Add("_onColor", &SettingsPanel::_onColor);
    fields.Add("_offColor", &SettingsPanel::_offColor);
    fields.Add("_cornerMargin", &SettingsPanel::_cornerMargin);
}

void SettingsPanel::Awake() {
    // A second panel returns before it can replace the first one as the input gate.
    if (Instance) return;
    Instance = this;
    Registered<Ortelune::InputGate>::Set(*this);
}

void SettingsPanel::Start() {
    // Hides a panel the scene left active and sets the time scale to match.
    Show(false);
    ShowSwitches();
    KeepButtonInCorner();
}

// Repeated each frame because the safe area can change while the scene runs, for example when the
// screen turns.
void SettingsPanel::Update() { KeepButtonInCorner(); }

void SettingsPanel::KeepButtonInCorner() {
    engine::UIElement* button = _openButton.Get();
    const engine::Canvas* canvas = button ? button->GetCanvas() : nullptr;
    if (!canvas) return;
    const engine::Rect safe = engine::SafeCanvasRect(*canvas, GetWorld().Input());
    const engine::Vector2 size = button->Size();
    // Half the button's size comes off as well as the margin, so its outer edges and not its
    // middle keep the margin. With a safe right edge at 1080, a margin of 20 and a width of 100, x
    // becomes 1010.
    button->LocalPosition({safe.max.x - _cornerMargin - size.x / 2, safe.max.y - _cornerMargin - size.y / 2});
}

// A panel that goes away open (a scene reload) must not leave the next scene standing still.
void SettingsPanel::OnDisable() {
    // Time is touched only if this panel was open, so disabling a closed one leaves the time scale
    // as it is.
    if (_isOpen) GetWorld().TimeScale(1);
    _isOpen = false;
}

void SettingsPanel::Open() {
    if (_isOpen) return;
    ShowSwitches();
    Show(true);
}

void SettingsPanel::Close() {
    // Closing a closed panel does nothing, so a stray call does not write the time scale.
    if (_isOpen) Show(false);
}

void SettingsPanel::Show(bool open) {
    _isOpen = open;
    const TurnPhoneScreen* turn = TurnPhoneScreen::Instance.Get();
    // The turn-phone screen also needs the game stopped, so closing the panel while that screen
    // shows keeps the scale at 0.
    GetWorld().TimeScale(open || (turn && turn->IsShown()) ? 0.0f : 1.0f);
    if (engine::GameObject* panel = _panel.Get()) panel->SetActive(open);
}

void SettingsPanel::ToggleSound() {
    // Without a save manager nothing is flipped, and the redraw shows the default again.
    if (SettingsSaveState* settings = SavedSettings()) settings->IsSoundOn(!settings->IsSoundOn());
    ShowSwitches();
}

void SettingsPanel::ToggleMusic() {
    if (SaveManager* save = SaveManager::Instance.Get()) save->MusicSettings.IsMusicOn(!save->MusicSettings.IsMusicOn());
    ShowSwitches();
}

void SettingsPanel::ToggleVibration() {
    if (SettingsSaveState* settings = SavedSettings()) settings->IsVibrationOn(!settings->IsVibrationOn());
    ShowSwitches();
}

void SettingsPanel::ShowSwitches() {
    const SettingsSaveState* settings = SavedSettings();
    // A missing save manager reads as on for all three switches.
    const bool sound = !settings || settings->IsSoundOn();
    const bool vibration = !settings || settings->IsVibrationOn();
    const SaveManager* save = SaveManager::Instance.Get();
    const bool music = !save || save->MusicSettings.IsMusicOn();
    auto show = [this](engine::Image* image, engine::Text* label, bool on) {
        if (image) image->Color(on ? _onColor : _offColor);
        if (label) label->Value(on ? "On" : "Off");
    };
    show(_soundSwitch.Get(), _soundLabel.Get(), sound);
    show(_musicSwitch.Get(), _musicLabel.Get(), music);
    show(_vibrationSwitch.Get(), _vibrationLabel.Get(), vibration);
}

bool SettingsPanel::TakesPress(engine::Vector2 pixels) const {
    // The order matters: an open panel or the turn-phone screen claims the press wherever it
    // lands, before the button's own state is looked at.
    if (_isOpen) return true;
    // Held sideways, nothing of the game is there to be pressed.
    if (const TurnPhoneScreen* turn = TurnPhoneScreen::Instance.Get(); turn && turn->IsShown()) return true;
    const engine::UIElement* button = _openButton.Get();
    // A button that is disabled or hidden, itself or through a parent, must not swallow presses
    // meant for the game.
    if (!button || !button->IsActiveAndEnabled() || !button->GetGameObject().ActiveInHierarchy()) return false;
    const engine::Canvas* canvas = button->GetCanvas();
    if (!canvas || !canvas->IsActiveAndEnabled()) return false;
    // The press arrives in screen pixels while the button's rectangle is in canvas units, so it is
    // converted before the test.
    const engine::Vector2 point = canvas->ScreenToCanvas(pixels, GetWorld().Input().screenSize);
    return button->CanvasRect().Contains(point);
}
