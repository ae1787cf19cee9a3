// The win screen's sum: how the score was made ("13 x 8X =", the baskets times the multiplier landed
// on), the score counted up from nothing under it, then the layout's best (or that this is a new one).
// It only reads the game (the level's tally and the score the controller keeps) and writes its texts.
// The count starts once the screen has come in and takes kCountSeconds whatever the score, so a big
// score rolls as quickly as a small one. The coin chip under the card (coin_roll.h) rolls with it, so
// both have landed before a quick player taps on.
#pragma once

#include "engine/core/component.h"
#include "engine/core/fields_fwd.h"
#include "engine/core/object.h"
#include "engine/ui/ui.h"

class WinScreenView final : public engine::Component {
public:
    static constexpr float kCountDelaySeconds = 0.4f;
    static constexpr float kCountSeconds = 1.0f;

    // The part of a count from `from` to `to` shown `t` (0..1) of the way through its time: quick at
    // first and slowing into the end, as an eye follows a count.
    static int CountUp(int from, int to, float t);

    // The score shown now (while it counts, and the whole score after).
    int ShownScore() const { return _shownScore; }


    static void Reflect(engine::Fields<WinScreenView>& fields);

protected:
    void LateUpdate() override;

private:
    void Begin(int made, int multiplier);

    engine::Ref<engine::Text> _sumText;
    engine::Ref<engine::Text> _scoreText;
    engine::Ref<engine::Text> _bestText;

    bool _begun = false;
    float _since = 0;
    int _shownScore = -1;

    bool _bestShown = false;
};
