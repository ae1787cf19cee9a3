#include "game/flow/turn_phone_screen.h"

#include "engine/core/fields.h"
#include "engine/core/world.h"
#include "game/flow/settings_panel.h"

void TurnPhoneScreen::Reflect(engine::Fields<TurnPhoneScreen>& fields) { fields.Add("_panel", &TurnPhoneScreen::_panel); }

void TurnPhoneScreen::Awake() {
    if (!Instance) Instance = this;
}

void TurnPhoneScreen::Start() {
    if (engine::GameObject* panel = _panel.Get()) panel->SetActive(false);
    Update();
}

void TurnPhoneScreen::Update() {
    const bool sideways = Sideways(GetWorld().Input().screenSize);
    if (sideways != _shown) Show(sideways);
}

// Gone with a scene reload: the next scene's own screen decides again.
void TurnPhoneScreen::OnDisable() {
    if (_shown) GetWorld().TimeScale(1);
    _shown = false;
}

void TurnPhoneScreen::Show(bool shown) {
    _shown = shown;
    if (engine::GameObject* panel = _panel.Get()) panel->SetActive(shown);
    // The settings panel, if it was open, keeps the game standing still once the phone is upright.
    const SettingsPanel* settings = SettingsPanel::Instance.Get();
    GetWorld().TimeScale(shown || (settings && settings->IsOpen()) ? 0.0f : 1.0f);
}
