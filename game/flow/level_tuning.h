// A level layout's own difficulty, on the layout's root object. The shooting player and the finale
// are shared by every level, so when the game manager activates this layout (its first activation
// wakes this component) the values go to them: how fast the shooting bar fills and how close to its
// target a release must be, how much a finale tap adds and how much a lifted finger drains. The star
// marks are the shares of the best score the layout asks for one, two and three stars (level_stars.h).
#pragma once

#include "engine/core/component.h"
#include "engine/core/fields_fwd.h"
#include "game/flow/level_stars.h"

class LevelTuning final : public engine::Component {
public:
    float FillBarUpSpeed = 0.5f;
    float SuccesThreshold = 0.1f;
    float TapFillValue = 0.15f;
    float FillDownValue = 0.025f;
    float OneStarShare = 0;
    float TwoStarShare = 0;
    float ThreeStarShare = 0;

    StarMarks Marks() const { return {OneStarShare, TwoStarShare, ThreeStarShare}; }

    static void Reflect(engine::Fields<LevelTuning>& fields);

protected:
    void Awake() override;
};
