#include "engine/ui/ui_system.h"

#include <algorithm>

#include "engine/anim/anim.h"

namespace engine::detail {
namespace {

// Every UIPanel below `parent`, active or not: a hidden panel must be found to be shown again.
void CollectPanels(const Transform& parent, std::vector<UIPanel*>& out) {
    for (const Transform* child : parent.Children()) {
        if (UIPanel* panel = child->GetGameObject().GetComponent<UIPanel>()) out.push_back(panel);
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

// Panels change only with the hierarchy below the canvas: collected again only after the world's
// hierarchy changed.
const std::vector<UIPanel*>& UiSystem::PanelsOf(Canvas& canvas) {
    const std::uint64_t version = canvas.GetWorld().HierarchyVersion();
    KeptPanels* kept = nullptr;
    for (KeptPanels& k : _kept)
        if (k.canvas == &canvas) kept = &k;
    if (!kept) {
        for (KeptPanels& k : _kept)
            if (std::find(_canvases.begin(), _canvases.end(), k.canvas) == _canvases.end()) kept = &k;
        if (!kept) kept = &_kept.emplace_back();
        kept->canvas = &canvas;
        kept->version = version - 1;
    }
    if (kept->version != version) {
        kept->version = version;
        kept->panels.clear();
        CollectPanels(canvas.GetTransform(), kept->panels);
    }
    return kept->panels;
}

void UiSystem::SceneBuilt(World& /*world*/) {
    const std::size_t count = _canvases.size();
    for (std::size_t i = 0; i < count && i < _canvases.size(); ++i)
        if (_canvases[i]->IsActiveAndEnabled()) ShowPanels(*_canvases[i]);
}

void UiSystem::ShowPanels(Canvas& canvas) {
    const Animator* animator = canvas.StateAnimator();
    if (!animator || !animator->ControllerData()) return;
    // A copy to walk: showing a panel may wake a canvas, and so add a kept list.
    const std::vector<UIPanel*>& panels = PanelsOf(canvas);
    _panels.assign(panels.begin(), panels.end());
    const std::string& state = animator->CurrentStateName();
    for (UIPanel* panel : _panels)
        if (panel->Enabled()) panel->GetGameObject().SetActive(panel->ShowsIn(state));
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
    // A press and its release may fall in the same frame: the press is taken first.
    if (input.pointerDown) {
        _pressed = HitTest(input.pointerPosition, input.screenSize);
        if (const Button* hit = _pressed.Get(); hit && !hit->PressableBefore(frame)) _pressed.Reset();
    }
    if (!input.pointerUp) return;
    Button* pressed = _pressed.Get();
    _pressed.Reset();
    if (pressed && HitTest(input.pointerPosition, input.screenSize) == pressed) pressed->Click();
}

}  // namespace engine::detail
