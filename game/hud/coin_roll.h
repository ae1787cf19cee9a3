// The coin chip of an outcome screen (win, loss or draw): once the level has ended and the screen has
// come in, the player's total rolls from what it was to what the level's end made it, over the same
// time as the win's score and with the same feel, and what the level paid stands beside it ("+24").
// It only reads the game manager and writes its two texts, only when the shown number changes.
#pragma once

#include "engine/core/component.h"
#include "engine/core/fields_fwd.h"
#include "engine/core/object.h"
#include "engine/ui/ui.h"

class CoinRoll final : public engine::Component {
public:
    // The total shown now; -1 before the level ended.
    int Shown() const { return _shown; }

    static void Reflect(engine::Fields<CoinRoll>& fields);

protected:
    void LateUpdate() override;

private:
    engine::Ref<engine::Text> _countText;
    engine::Ref<engine::Text> _gainText;  // optional

    float _since = 0;
    int _shown = -1;
};
