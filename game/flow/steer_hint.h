// The first level's steering hint: once the run starts, the tutorial hint reads "Drag to steer" (the
// canvas's tutorial text and the UI animator's hint state, as the basket's and the finale's hints do)
// and a drawn hand swings left and right over the road. The first drag takes both away for the rest of
// the level; so does the basket, where the run's hint gives way to the shooting one. Later levels
// never show it.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/fields_fwd.h"
#include "engine/core/object.h"
#include "engine/ui/ui.h"

class SteerHint final : public engine::Component {
public:
    bool IsShowing() const { return _phase == Phase::Showing; }

    static void Reflect(engine::Fields<SteerHint>& fields);

protected:
    void Start() override;
    void Update() override;

private:
    enum class Phase { Waiting, Showing, Done };

    void ShowHint();
    void HideHint();
    void SwingFinger();

    engine::Ref<engine::UIElement> _finger;
    std::string _hint = "Drag to steer";
    std::string _hintState = "RunHint";  // the UI animator state that shows the hint
    float _swing = 220;                  // canvas units either side of the middle
    float _swingPeriod = 1.6f;           // seconds for a swing there and back
    float _dragFraction = 0.01f;         // of the screen's width: less is a tap, not a drag

    Phase _phase = Phase::Waiting;
    bool _entered = false;  // the animator has reached the hint state
    float _shownFor = 0;
};
