// The character's jump onto the finale's slots, started by its "Jump" animation event. The endgame's
// PlayerEndGame implements it and registers itself (Registered<FinaleJump>), so the basket's event
// handler never includes the endgame.
#pragma once

class FinaleJump {
public:
    virtual void Jump() = 0;

protected:
    ~FinaleJump() = default;
};
