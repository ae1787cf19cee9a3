// The UI phase (effects phase, after the animators): panels follow their canvas animator's state, then
// the pointer's press and release are hit-tested against the buttons.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/input.h"
#include "engine/ui/ui.h"

namespace engine::detail {

class UiSystem final : public WorldSystem {
public:
    static UiSystem& Of(World& world) { return world.SystemOf<UiSystem>(SystemPhase::Effects); }

    void Add(Canvas& canvas) { _canvases.push_back(&canvas); }
    void Remove(Canvas& canvas) { std::erase(_canvases, &canvas); }

    void Step(World& world, float deltaTime) override;
    // A scene just built shows its panels as its animators' first states say before anything draws
    // it: a scene reloaded at the end of a frame is drawn in that same frame, before any UI phase.
    void SceneBuilt(World& world) override;

    // The topmost live, interactable button under a screen point, or nullptr.
    Button* HitTest(Vector2 pixels, Vector2 screenSize);

private:
    void ShowPanels(Canvas& canvas);
    void HandlePointer(const InputState& input, std::int64_t frame);

    struct KeptPanel {
        UIPanel* panel = nullptr;
        bool shows = false;               // in KeptPanels::state
        std::uint32_t statesEdits = 0;    // the panel's, when `shows` was worked out
        bool known = false;               // `shows` is worked out for KeptPanels::state
    };
    // A canvas's animator and panels as found at a change stamp of the canvas's subtree (a component
    // added or destroyed, an object made, destroyed or moved there, all change it), and which panels
    // show in the state last seen.
    struct KeptPanels {
        const Canvas* canvas = nullptr;
        std::uint64_t version = 0;
        Animator* animator = nullptr;
        std::vector<KeptPanel> panels;
        std::string state;
    };
    // The index of the canvas's place in _kept, found again after the hierarchy changed.
    std::size_t KeptIndexOf(Canvas& canvas);

    std::vector<Canvas*> _canvases;  // in wake order; later ones lie on top
    // One per canvas seen; a place whose canvas has gone is taken by the next new one.
    std::vector<KeptPanels> _kept;
    std::vector<UIPanel*> _found;  // scratch for a walk of a canvas
    Ref<Button> _pressed;
};

}  // namespace engine::detail
