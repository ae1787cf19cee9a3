// Held sideways, the game asks to be turned upright rather than playing in a strip: a screen wider
// than tall shows this canvas's panel over everything else, the game stands still (the world's time
// scale is 0) and no tap reaches the game or the screens under it. Turned back, the game carries on
// where it stood. Its canvas is laid out for a landscape screen, so its words are as big there as the
// game's are on a portrait one. The first live one registers; a later one is left alone.
#pragma once

#include "engine/core/component.h"
#include "engine/core/fields_fwd.h"
#include "engine/core/game_object.h"
#include "engine/core/instance_ref.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

class TurnPhoneScreen final : public engine::Component {
public:
    static inline engine::InstanceRef<TurnPhoneScreen> Instance;

    bool IsShown() const { return _shown; }
    // Whether a screen of this size is held sideways.
    static bool Sideways(engine::Vector2 screen) { return screen.x > screen.y; }

    static void Reflect(engine::Fields<TurnPhoneScreen>& fields);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    void Show(bool shown);

    engine::Ref<engine::GameObject> _panel;
    bool _shown = false;
};
