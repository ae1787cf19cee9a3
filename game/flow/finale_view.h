// The finale as the flow tunes and reads it: the tap bar's amounts (the endgame's PlayerEndGame) and the
// slot the runner landed on (its EndGameArea). Each registers itself (Registered<...>), so the flow
// reaches the finale without including the endgame.
#pragma once

class FinaleTaps {
public:
    // A level layout's own tap and drain amounts (LevelTuning).
    virtual void TuneTaps(float tapFillValue, float fillDownValue) = 0;

protected:
    ~FinaleTaps() = default;
};

class FinaleLanding {
public:
    // The slot the last jump chose, -1 before any.
    virtual int LandingSlotIndex() const = 0;
    // How many slots the row has to land on.
    virtual int SlotCount() const = 0;

protected:
    ~FinaleLanding() = default;
};
