// What share of a level is waiting. A frame of play is waiting when no input in it could change how
// the level goes; every other frame of play is one in which the finger matters:
//
//   steering  the run and the column move, and a loose ball still lies ahead of the runner, or an
//             obstacle or oil patch that leaves the column a way round (one across the whole of the
//             column's reach costs the same wherever the finger is); the column reaches forward from
//             the runner, so a thing the runner has passed can no longer be met;
//   shooting  the shooting phase is on and a ball is in the hand or still to come (on its way from
//             the rack, counted in the rack, or riding the band): a hold fills the bar for it;
//   tapping   the finale takes taps (from its start until the jump).
//
// So the run past the last thing to steer for, the machine and the way to the basket, the throw after
// the rack's last ball, the run to the finale and the jump with the last throw are waiting. Frames
// before the start and after the outcome are not play at all.
#pragma once

#include <vector>

#include "engine/core/object.h"
#include "engine/core/world.h"

class StackObject;

struct LevelPace {
    float playSeconds = 0;      // from the start to the outcome
    float waitingSeconds = 0;   // of those, the ones in which no input could change anything
    float shootingSeconds = 0;  // of those, the ones of the shooting phase

    float WaitingShare() const { return playSeconds > 0 ? waitingSeconds / playSeconds : 0; }
};

enum class PaceMoment { NotPlaying, Waiting, Steering, Shooting, Tapping };

class PaceClock {
public:
    PaceClock();
    // Forgets the level before: call on every scene load.
    void StartLevel();
    // Before each frame: the frame to come is counted as the last one left the game.
    void Observe(const engine::World& world);
    // What the frame to come is, as the last frame left the game.
    PaceMoment Moment(const engine::World& world);

    const LevelPace& Pace() const { return _pace; }

private:
    void CollectLevel(const engine::World& world);
    bool SomethingAhead(float runnerZ) const;

    LevelPace _pace;
    bool _collected = false;
    std::vector<engine::Ref<StackObject>> _balls;
    std::vector<float> _hazardEnds;  // world Z of the far side of each obstacle and oil patch with a way round
};
