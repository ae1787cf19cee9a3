// The vacuum machine on the road before the basket. Each ball handed to it is pulled through the intake
// waypoints and thrown along an arc onto the band, where it rides on by itself. Every take keeps its own
// record until its arc lands, so several balls may be in flight at once; the machine never refuses one.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/anim/anim.h"
#include "engine/core/component.h"
#include "engine/core/fields_fwd.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "game/runner/ball_receivers.h"

class StackObject;

class BasketVacuumMachine final : public engine::Component, public BallIntake {
public:
    // Starts the take of a ball that has already left its stack slot. Needs the band and at least four
    // intake waypoints (the fourth is the outlet).
    void TakeBallObject(engine::Ref<StackObject> stackObject) override;
    // Collapses the machine (effect off, animation frozen, shrinks to nothing) and blows up the stack.
    // Balls already in flight are not children of the machine and land as usual.
    void BlowYourSelf();

    // Takes whose arc has not landed yet.
    int TakesInFlight() const;

    static void Reflect(engine::Fields<BasketVacuumMachine>& fields);

protected:
    void Awake() override;

private:
    static constexpr std::size_t kOutletIndex = 3;

    // One ball between the start of its take and its landing on the band. The throw's ends are fixed
    // when the take starts; its arc is drawn from them when the intake hands the ball over.
    struct TakeRecord {
        engine::Ref<StackObject> stackObject;
        engine::Vector3 throwStart;
        engine::Vector3 landing;
        bool inUse = false;
    };

    std::uint32_t OpenRecord(engine::Ref<StackObject> stackObject);
    void IntakeDone(std::uint32_t record);
    void ArcDone(std::uint32_t record);

    std::vector<engine::Ref<engine::Transform>> _getItemTransforms;
    engine::Ref<engine::Animator> _myAnimator;
    engine::Ref<engine::GameObject> _particleObject;

    std::vector<TakeRecord> _takes;  // records are reused once their ball has landed
    std::vector<engine::Vector3> _intakePath;  // scratch: the waypoints' world positions at a take's start
    std::vector<engine::Vector3> _arcPoints;   // scratch: a throw's arc, copied by its tween
};
