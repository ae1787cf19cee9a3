// Keeps the game's music to the player's music switch: the theme starts with the game's first frame,
// stops the frame the switch goes off and starts again when it comes back on. A scene load brings a new
// player, which finds the theme already playing and lets it run on.
#pragma once

#include "engine/core/component.h"
#include "engine/core/fields_fwd.h"

class MusicPlayer final : public engine::Component {
public:
    static void Reflect(engine::Fields<MusicPlayer>& /*fields*/) {}

protected:
    void Update() override;
};
