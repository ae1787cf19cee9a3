// What a runner ball is handed to at the end of the road. The runner declares them and the basket
// implements them (the vacuum machine and the holder rack), so the runner never includes the basket:
// a ball finds them among the components of the object it touches.
#pragma once

#include "engine/core/object.h"

namespace engine {
class Transform;
}
class StackObject;

// Takes a ball that has already left its stack slot and carries it on to the band.
class BallIntake {
public:
    virtual void TakeBallObject(engine::Ref<StackObject> stackObject) = 0;

protected:
    ~BallIntake() = default;
};

// Turns a ball arriving at the end of the band into one of its own, placed where the arriving ball is;
// the arriving ball itself is not kept (it goes inactive once handed over).
class BallRack {
public:
    virtual void TakeBandBall(const engine::Transform& arriving) = 0;

protected:
    ~BallRack() = default;
};
