// A hanging net's give: a damped spring that balls passing through the net's trigger push aside and
// stretch. The renderer bends the net's strands by Offset(); nothing in play reads it, so it changes
// no outcome. It needs a trigger collider on its own object to hear the balls.
#pragma once

#include "engine/core/component.h"
#include "engine/core/fields_fwd.h"
#include "engine/core/math.h"

class NetSway final : public engine::Component {
public:
    // Where the net's bottom sits against its rest, in the net's own axes: X and Z sideways, Y the
    // stretch (negative: hanging longer). Zero at rest.
    engine::Vector3 Offset() const { return _offset; }
    bool AtRest() const { return _offset == engine::Vector3{} && _velocity == engine::Vector3{}; }

    static void Reflect(engine::Fields<NetSway>& fields);

protected:
    void FixedUpdate() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& other) override;
    void OnDisable() override;

private:
    // A ball below the rim and inside its radius, in the net's axes; false for anything else.
    bool BallInside(const engine::Collider& other, engine::Vector3& local) const;

    float _stiffness = 60;    // per second squared
    float _damping = 6;       // per second: a swing or two, then still within about three seconds
    float _push = 40;         // how hard a ball drags the net towards itself
    float _maxOffset = 0.35f; // sideways and stretch, in units
    float _radius = 0.6f;     // the net's reach around its axis
    float _depth = 1.0f;      // how far below the rim a ball still counts as inside
    engine::Vector3 _offset, _velocity, _force;
};

