// The player character as the flow and the run drive it: its animation triggers, the ball in its hand
// and its release window. The basket's PlayerViewController implements it and registers itself (Registered<PlayerView>),
// so the folders below the basket reach the character without including it.
#pragma once

#include <string_view>

class PlayerView {
public:
    virtual void SetTrigger(std::string_view triggerName) = 0;
    // Shows or hides the hand ball.
    virtual void SetBallView(bool value) = 0;
    // A level layout's own release window (LevelTuning).
    virtual void TuneShooting(float fillBarUpSpeed, float succesThreshold) = 0;

protected:
    ~PlayerView() = default;
};
