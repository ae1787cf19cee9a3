// Tuning of the tap-to-jump finale, set in the scene.
#pragma once

#include "engine/core/fields_fwd.h"

struct PlayerEndGameData {
    float PerTimeFillDown = 0.25f;  // seconds between drain steps while the finger is up
    float FillDownValue = 0.025f;   // bar share removed per drain step
    float TapFillValue = 0.15f;     // bar share added per tap
    // Length of the tapping phase in seconds. The finale counts it down in place, so it reads as the time
    // left; a scene reload brings the configured value back.
    float EndGameTime = 15;

    static void Reflect(engine::Fields<PlayerEndGameData>& fields);
};
