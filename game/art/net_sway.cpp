#include "game/art/net_sway.h"

#include <algorithm>
#include <cmath>

#include "engine/core/fields.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics/colliders.h"

using engine::Collider;
using engine::Fields;
using engine::Vector3;
using engine::Transform;
using engine::World;

namespace net_rest {

// Below these (a tenth of a millimetre, a millimetre a second) the net is still to the eye and snaps to
// rest, so a settled net draws exactly straight.
constexpr float kRestOffset = 1e-4f, kRestSpeed = 1e-3f;

}  // namespace net_rest

using namespace net_rest;

void NetSway::Reflect(Fields<NetSway>& fields) {
    fields.Add("_stiffness", &NetSway::_stiffness);
    fields.Add("_damping", &NetSway::_damping);
    fields.Add("_push", &NetSway::_push);
    fields.Add("_maxOffset", &NetSway::_maxOffset);
    fields.Add("_radius", &NetSway::_radius);
    fields.Add("_depth", &NetSway::_depth);
}

bool NetSway::BallInside(const Collider& other, Vector3& local) const {
    if (&other.GetGameObject() == &GetGameObject()) return false;
    local = GetTransform().InverseTransformPoint(other.GetTransform().Position());
    return local.y <= 0.3f && local.y >= -_depth && local.x * local.x + local.z * local.z <= _radius * _radius;
}

void NetSway::OnTriggerEnter(Collider& other) {
    Vector3 local;
    if (!BallInside(other, local)) return;
    // A ball dropping in snaps the net down and away from the side it came through.
    _velocity += Vector3{local.x * 2.0f, -1.6f, local.z * 2.0f};
}

void NetSway::OnTriggerStay(Collider& other) {
    Vector3 local;
    if (!BallInside(other, local)) return;
    // The ball drags the net's bottom towards the side it is on, more the deeper it is.
    const float depth = std::clamp(-local.y / _depth, 0.0f, 1.0f);
    _force += (Vector3{local.x, -0.3f, local.z} - _offset) * (_push * depth);
}

void NetSway::FixedUpdate() {
    if (AtRest() && _force == Vector3{}) return;
    const float dt = GetWorld().FixedDeltaTime();
    const Vector3 acceleration = _force - _offset * _stiffness - _velocity * _damping;
    _force = {};
    _velocity += acceleration * dt;
    _offset += _velocity * dt;
    auto limit = [&](float& v, float& speed) {
        if (std::fabs(v) <= _maxOffset) return;
        v = std::clamp(v, -_maxOffset, _maxOffset);
        speed = 0;
    };
    limit(_offset.x, _velocity.x);
    limit(_offset.y, _velocity.y);
    limit(_offset.z, _velocity.z);
    if (_offset.Magnitude() < kRestOffset && _velocity.Magnitude() < kRestSpeed) _offset = _velocity = {};
}

void NetSway::OnDisable() { _offset = _velocity = _force = {}; }

