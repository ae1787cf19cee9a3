/*
 * Implements the image, button and panel widgets on top of a registry of click handlers kept in
 * the current Services. Reflect lists the fields of each widget by name. A click runs the button's
 * own onClick first, then looks up the handler named by _onClick at that moment, so a handler may
 * be registered after the button exists.
 */
#include <algorithm>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/fields.h"
#include "engine/core/services.h"
#include "engine/ui/ui.h"

namespace engine {
namespace {

struct NamedHandler {
    std::string name;
    ButtonHandler handler;
};

struct ButtonHandlers final : Services::Part {
    std::vector<NamedHandler> list;
};

std::vector<NamedHandler>& Handlers() { return Services::Current().Of<ButtonHandlers>().list; }

}  // namespace

// ---------------------------------------------------------------- Image

void Image::Reflect(Fields<Image>& fields) {
    fields.Add("_color", &Image::_color);
    fields.Add("_fillAmount", &Image::_fillAmount);
    fields.Add("_fillMethod", &Image::_fillMethod);
    fields.Add("_shape", &Image::_shape);
}

// The comparison is false for NaN, so NaN gives 0 just as -0.5 does; 1.7 gives 1.
void Image::FillAmount(float value) { _fillAmount = value >= 0 ? std::min(value, 1.0f) : 0.0f; }

// Reflect exposes the raw field, so its value is put through the clamp here.
void Image::Awake() { FillAmount(_fillAmount); }

// ---------------------------------------------------------------- Button

void RegisterButtonHandler(std::string name, ButtonHandler handler) {
    // Replacing in place keeps names unique, which lets Click stop at the first match.
    for (NamedHandler& entry : Handlers())
        if (entry.name == name) return void(entry.handler = std::move(handler));
    Handlers().push_back({std::move(name), std::move(handler)});
}

void UnregisterButtonHandler(std::string_view name) {
    std::erase_if(Handlers(), [name](const NamedHandler& entry) { return entry.name == name; });
}

void Button::Reflect(Fields<Button>& fields) {
    fields.Add("_onClick", &Button::_onClick);
    fields.Add("_interactable", &Button::_interactable);
    fields.Add("_cornerRadius", &Button::_cornerRadius);
}

void Button::OnEnable() { MarkPressableNow(); }

// A button shown again starts unpressed: the press that held it went with it.
void Button::OnDisable() { _isPressed = false; }

void Button::Interactable(bool value) {
    // Only a change from off to on restamps the frame; setting true again leaves it alone.
    if (value && !_interactable) MarkPressableNow();
    _interactable = value;
}

void Button::MarkPressableNow() { _pressableSince = GetWorld().FrameCount(); }

void Button::Click() {
    onClick.Invoke();
    if (_onClick.empty()) return;
    for (const NamedHandler& entry : Handlers()) {
        if (entry.name != _onClick) continue;
        ButtonHandler handler = entry.handler;  // a copy: the handler may change the registry
        // An empty handler still counts as found: nothing runs and no warning is logged.
        if (handler) handler(*this);
        // The handler may have changed the list, so the loop must not go on.
        return;
    }
    if (_warnedUnknownHandler) return;
    _warnedUnknownHandler = true;
    LogWarning("Button on " + GetGameObject().Path() + ": no click handler named \"" + _onClick + "\"");
}

// ---------------------------------------------------------------- UIPanel

void UIPanel::Reflect(Fields<UIPanel>& fields) {
    fields.Add("_states", &UIPanel::_states);
}

// Matches whole names exactly; a panel with no states shows in none.
bool UIPanel::ShowsIn(std::string_view stateName) const {
    return std::find(_states.begin(), _states.end(), stateName) != _states.end();
}

}  // namespace engine
