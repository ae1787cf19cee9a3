#include "engine/ui/ui_system.h"

#include <algorithm>
#include <cassert>

#include "engine/anim/anim.h"

namespace engine::detail {
namespace {

// Every UIPanel below `parent`, active or not: a hidden panel must be found to be shown again.
void CollectPanels(const Transform& parent, std::vector<UIPanel*>& out) {
    for (const Transform* child : parent.Children()) {
        if (auto* panel = child->GetGameObject().GetComponent<UIPanel>()) out.push_back(panel);
        CollectPanels(*child, out);
    }
}

// The last button in depth-first order (drawn last, so on top) whose rectangle holds `point`.
void FindTopButton(const Transform& parent, Vector2 point, Button*& top) {
    for (const Transform* child : parent.Children()) {
        const GameObject& object = child->GetGameObject();
        if (!object.ActiveInHierarchy()) continue;
        Button* button = object.GetComponent<Button>();
        if (button && button->IsActiveAndEnabled() && button->Interactable())
            if (const UIElement* element = object.GetComponent<UIElement>(); element && element->CanvasRect().Contains(point))
                top = button;
        FindTopButton(*child, point, top);
    }
}

}  // namespace

void UiSystem::Step(World& world, float /*deltaTime*/) {
    // Index loops: a panel's activation may wake a new canvas, which waits for the next frame.
    const std::size_t count = _canvases.size();
    for (std::size_t i = 0; i < count && i < _canvases.size(); ++i)
        if (_canvases[i]->IsActiveAndEnabled()) ShowPanels(*_canvases[i]);
    HandlePointer(world.Input(), world.FrameCount());
}

// Panels change only with the hierarchy below the canvas, its animator only with the components on it:
// both are looked for again only after a change in the canvas's own subtree, not at every ball made or
// destroyed elsewhere in the world.
std::size_t UiSystem::KeptIndexOf(Canvas& canvas) {
    const std::uint64_t version = canvas.GetTransform().SubtreeChangedAt();
    std::size_t index = _kept.size();
    for (std::size_t k = 0; k < _kept.size(); ++k)
        if (_kept[k].canvas == &canvas) index = k;
    if (index == _kept.size()) {
        for (std::size_t k = 0; k < _kept.size(); ++k)
            if (std::find(_canvases.begin(), _canvases.end(), _kept[k].canvas) == _canvases.end()) index = k;
        if (index == _kept.size()) {
            _kept.emplace_back().state.reserve(64);  // state names fit without growing it in play
        }
        _kept[index].canvas = &canvas;
        _kept[index].version = version - 1;
    }
    KeptPanels& kept = _kept[index];
    if (kept.version != version) {
        kept.animator = canvas.StateAnimator();
        _found.clear();
        // Without an animator the panels are left as they are: no need to know them.
        if (kept.animator) CollectPanels(canvas.GetTransform(), _found);
        // After the walk: children a scene file left to build are made by it.
        kept.version = canvas.GetTransform().SubtreeChangedAt();
        kept.panels.resize(_found.size());
        for (std::size_t i = 0; i < _found.size(); ++i) kept.panels[i] = {_found[i]};
    }
    return index;
}

void UiSystem::SceneBuilt(World& /*world*/) {
    const std::size_t count = _canvases.size();
    for (std::size_t i = 0; i < count && i < _canvases.size(); ++i)
        if (_canvases[i]->IsActiveAndEnabled()) ShowPanels(*_canvases[i]);
}

void UiSystem::ShowPanels(Canvas& canvas) {
    const std::size_t index = KeptIndexOf(canvas);
    const Animator* animator = _kept[index].animator;
    if (!animator || !animator->ControllerData()) return;
    const std::string& state = animator->CurrentStateName();
    if (_kept[index].state != state) {
        _kept[index].state = state;
        for (KeptPanel& kept : _kept[index].panels) kept.known = false;
    }
    // By index: showing a panel may wake a canvas, and so add a kept list.
    for (std::size_t i = 0; i < _kept[index].panels.size(); ++i) {
        KeptPanel& kept = _kept[index].panels[i];
        UIPanel& panel = *kept.panel;
        if (!panel.Enabled()) continue;
        if (!kept.known || kept.statesEdits != panel.StatesEdits()) {
            kept.shows = panel.ShowsIn(state);
            kept.statesEdits = panel.StatesEdits();
            kept.known = true;
        }
        panel.GetGameObject().SetActive(kept.shows);
    }
}

Button* UiSystem::HitTest(Vector2 pixels, Vector2 screenSize) {
    Button* top = nullptr;
    for (Canvas* canvas : _canvases) {
        if (!canvas->IsActiveAndEnabled()) continue;
        const Vector2 point = canvas->ScreenToCanvas(pixels, screenSize);
        const GameObject& root = canvas->GetGameObject();
        Button* own = root.GetComponent<Button>();
        if (own && own->IsActiveAndEnabled() && own->Interactable())
            if (const UIElement* element = root.GetComponent<UIElement>(); element && element->CanvasRect().Contains(point))
                top = own;
        FindTopButton(canvas->GetTransform(), point, top);
    }
    return top;
}

void UiSystem::HandlePointer(const InputState& input, std::int64_t frame) {
    // The input accumulator shows a press and its release in two frames, whatever the backend saw.
    assert(!(input.pointerDown && input.pointerUp));
    if (input.pointerDown) {
        if (Button* earlier = _pressed.Get()) earlier->_isPressed = false;
        _pressed = HitTest(input.pointerPosition, input.screenSize);
        Button* hit = _pressed.Get();
        if (hit && !hit->PressableBefore(frame)) _pressed.Reset();
        else if (hit) hit->_isPressed = true;
        return;
    }
    Button* pressed = _pressed.Get();
    if (!pressed) return;
    // Only a press that began on a button looks again where the pointer is: a drag over the road costs
    // no hit test.
    const bool inside = HitTest(input.pointerPosition, input.screenSize) == pressed;
    pressed->_isPressed = inside && !input.pointerUp;
    if (!input.pointerUp) return;
    _pressed.Reset();
    if (inside) pressed->Click();
}

}  // namespace engine::detail
