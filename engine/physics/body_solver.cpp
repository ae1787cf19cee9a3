/*
 * Moves the non-kinematic rigid bodies through one step and answers their contacts. Begin copies
 * each body into a Body record and groups its proxies in _attached; Solve works on those copies in
 * sub-steps, with Resolve handling one pair at a time, and Finish writes the results back. Begin
 * must come first, then the pair search over the boxes it widened, then Solve. Both calls need the
 * same proxy table, since _attached and _bodyOfProxy hold positions in it.
 */
#include "engine/physics/body_solver.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/physics/colliders.h"
#include "engine/physics/rigidbody.h"

namespace engine::detail {
namespace {

// Marks a body that carries no solid collider; such a body never raises the sub-step count.
constexpr float kNoThickness = std::numeric_limits<float>::infinity();

// World-space angular velocity: dq/dt = ½ ω q.
Quaternion Integrate(Quaternion q, Vector3 w, float h) {
    // One first-order step. Adding the scaled change lengthens the quaternion a little, hence the
    // normalising.
    Quaternion spin = Quaternion(w.x, w.y, w.z, 0) * q;
    float k = 0.5f * h;
    return Quaternion(q.x + spin.x * k, q.y + spin.y * k, q.z + spin.z * k, q.w + spin.w * k).Normalized();
}

}  // namespace

void BodySolver::Begin(const std::vector<Rigidbody*>& bodies, std::vector<Proxy>& proxies, Vector3 gravity, float dt) {
    _bodies.clear();
    _attached.clear();
    // At most one entry per body and per proxy: the lists grow only with the tables, not with play.
    Reserve(bodies.size(), proxies.size());
    _bodyOfProxy.assign(proxies.size(), -1);
    _substeps = 1;

    for (Rigidbody* rb : bodies) {
        // Reset before the kinematic test, so that a kinematic body's proxies are passed over in
        // the grouping below and keep -1 in _bodyOfProxy.
        rb->_solverIndex = -1;
        if (rb->_isKinematic) continue;
        Body b;
        b.rb = rb;
        const Transform& t = rb->GetTransform();
        b.position = t.Position();
        b.rotation = t.Rotation();
        // The distance is squared: a shift of more than 0.0001 units since falling asleep wakes
        // the body.
        if (rb->_sleeping && (b.position - rb->_sleepPosition).SqrMagnitude() > 1e-8f) rb->WakeUp();  // moved by code
        b.awake = !rb->_sleeping;
        b.inverseMass = rb->InverseMass();
        if (b.awake) {
            Vector3 v = rb->_velocity + rb->_pendingAcceleration * dt;
            // Dividing by 1 + drag * dt can only shrink the velocity, never reverse it, however
            // large the drag. Drag 2 with dt 0.02 divides by 1.04. Gravity is not in here; Solve
            // adds it per sub-step.
            b.velocity = v / (1 + std::max(0.0f, rb->_drag) * dt);
            b.angularVelocity = rb->_angularVelocity / (1 + std::max(0.0f, rb->_angularDrag) * dt);
            if (rb->_freezeRotation) b.angularVelocity = Vector3::Zero();
        }
        rb->_pendingAcceleration = Vector3::Zero();
        rb->_solverIndex = static_cast<std::int32_t>(_bodies.size());
        _bodies.push_back(b);
    }
    if (_bodies.empty()) return;

    // Group the proxies by body: count, then place.
    for (std::uint32_t i = 0; i < proxies.size(); ++i) {
        const Proxy& p = proxies[i];
        if (!p.collider || !p.body || p.body->_solverIndex < 0) continue;
        ++_bodies[static_cast<std::size_t>(p.body->_solverIndex)].attachedCount;
    }
    // Turns the counts into start positions: counts 2, 0, 3 give starts 0, 2, 2 and a total of 5.
    // Each count returns to zero because the next loop uses it as the fill position.
    std::uint32_t next = 0;
    for (Body& b : _bodies) {
        b.firstAttached = next;
        next += b.attachedCount;
        b.attachedCount = 0;
    }
    _attached.resize(next);
    for (std::uint32_t i = 0; i < proxies.size(); ++i) {
        Proxy& p = proxies[i];
        if (!p.collider || !p.body || p.body->_solverIndex < 0) continue;
        auto bodyIndex = p.body->_solverIndex;
        Body& b = _bodies[static_cast<std::size_t>(bodyIndex)];
        // Shapes are kept relative to the body, so Place can rebuild them from the current pose
        // each time instead of adding up small moves and their rounding errors.
        Quaternion toBody = Quaternion::Inverse(b.rotation);
        Attached& a = _attached[b.firstAttached + b.attachedCount++];
        a.proxy = i;
        a.center = toBody * (p.shape.center - b.position);
        for (int k = 0; k < 3; ++k) a.axes[k] = toBody * p.shape.axes[k];
        _bodyOfProxy[i] = bodyIndex;
    }

    // The speed gravity can add over the whole step. It is counted for bodies that ignore gravity
    // too, which only widens their boxes.
    const float fall = gravity.Magnitude() * dt;
    for (Body& b : _bodies) {
        b.thickness = kNoThickness;
        bool onlySpheres = true;
        float largestRadius = 0;
        for (std::uint32_t k = 0; k < b.attachedCount; ++k) {
            const Proxy& p = proxies[_attached[b.firstAttached + k].proxy];
            // Triggers affect neither thickness nor inertia, but they still get the margin below
            // and move with the body.
            if (p.flags & kProxyTrigger) continue;
            b.thickness = std::min(b.thickness, std::max(p.shape.Thickness(), 1e-4f));
            if (p.shape.kind == ShapeKind::Sphere) largestRadius = std::max(largestRadius, p.shape.radius);
            else onlySpheres = false;
        }
        // A solid sphere, I = 2/5 m r²; boxes do not turn from contacts.
        if (onlySpheres && largestRadius > 0 && !b.rb->_freezeRotation)
            b.inverseInertia = b.inverseMass / (0.4f * largestRadius * largestRadius);

        // The broad phase must see everything this body may touch during the step.
        float travel = b.awake ? (b.velocity.Magnitude() + fall) * dt : 0.0f;
        float margin = travel + 2 * kSlop;
        for (std::uint32_t k = 0; k < b.attachedCount; ++k)
            proxies[_attached[b.firstAttached + k].proxy].box.extents += Vector3(margin, margin, margin);
        if (b.awake && b.thickness != kNoThickness) {
            // Aims at no more than a quarter of the thickness per sub-step: travel 0.12 at
            // thickness 0.1 needs 0.12 / 0.025 = 4.8, so 5.
            int need = static_cast<int>(std::ceil(travel / (0.25f * b.thickness)));
            // The most demanding body sets the count for all of them. Once kMaxSubsteps caps it, a
            // sub-step may cover more than that quarter.
            _substeps = std::clamp(std::max(_substeps, need), 1, kMaxSubsteps);
        }
    }
}

// Updates the shapes but not the boxes, so the pairs found from Begin's widened boxes serve every
// sub-step.
void BodySolver::Place(const Body& body, std::vector<Proxy>& proxies) const {
    for (std::uint32_t k = 0; k < body.attachedCount; ++k) {
        const Attached& a = _attached[body.firstAttached + k];
        PlacedShape& shape = proxies[a.proxy].shape;
        shape.center = body.position + body.rotation * a.center;
        for (int i = 0; i < 3; ++i) shape.axes[i] = body.rotation * a.axes[i];
    }
}

void BodySolver::Solve(std::vector<Proxy>& proxies, const std::vector<ProxyPair>& pairs, Vector3 gravity, float dt) {
    if (_bodies.empty()) return;
    const float h = dt / static_cast<float>(_substeps);
    for (int step = 0; step < _substeps; ++step) {
        // Every awake body moves before any pair is resolved, so contacts see all bodies at the
        // same moment. A sleeper woken by Resolve starts moving in the next sub-step.
        for (Body& b : _bodies) {
            if (!b.awake) continue;
            // Velocity changes before position (semi-implicit Euler), which is steadier than the
            // other order.
            if (b.rb->_useGravity) b.velocity += gravity * h;
            b.position += b.velocity * h;
            if (b.angularVelocity != Vector3::Zero()) {
                b.rotation = Integrate(b.rotation, b.angularVelocity, h);
                // Lets Finish leave the rotation alone on bodies that did not spin.
                b.turned = true;
            }
            Place(b, proxies);
        }
        for (const ProxyPair& pair : pairs) Resolve(proxies, pair);
    }
    for (Body& b : _bodies) Finish(b, dt);
}

void BodySolver::Resolve(std::vector<Proxy>& proxies, const ProxyPair& pair) {
    const Proxy& pa = proxies[pair.a];
    const Proxy& pb = proxies[pair.b];
    Contact c;
    if (!Collide(pa.shape, pb.shape, c)) return;
    // Null for a collider with no dynamic body, which then counts as immovable and standing still.
    Body* A = _bodyOfProxy[pair.a] >= 0 ? &_bodies[static_cast<std::size_t>(_bodyOfProxy[pair.a])] : nullptr;
    Body* B = _bodyOfProxy[pair.b] >= 0 ? &_bodies[static_cast<std::size_t>(_bodyOfProxy[pair.b])] : nullptr;
    // Set before the early return below, since Finish wakes a sleeper that touched nothing.
    if (A) A->touching = true;
    if (B) B->touching = true;
    if (!(A && A->awake) && !(B && B->awake)) return;  // resting bodies only note that they still rest
    // Something moving touched a sleeper: it takes part from here on.
    for (Body* sleeper : {A, B})
        if (sleeper && !sleeper->awake) {
            sleeper->awake = true;
            sleeper->rb->WakeUp();
        }

    const Vector3 n = c.normal;  // from b towards a
    // At least one side is a body here. The divisions below rely on the two inverse masses not
    // both being zero.
    const float imA = A ? A->inverseMass : 0, imB = B ? B->inverseMass : 0;
    const float iiA = A ? A->inverseInertia : 0, iiB = B ? B->inverseInertia : 0;
    // A sphere is touched on its own surface straight along the normal, so that its lever arm is its
    // radius however deep the overlap; other shapes at the contact point.
    auto lever = [&](const Body* body, const PlacedShape& shape, Vector3 outward) {
        if (!body) return Vector3{};
        if (shape.kind == ShapeKind::Sphere) return shape.center + outward * shape.radius - body->position;
        return c.point - body->position;
    };
    // The normal points from b to a, so a's touched surface lies against it and b's along it.
    const Vector3 rA = lever(A, pa.shape, -c.normal);
    const Vector3 rB = lever(B, pb.shape, c.normal);
    auto relativeVelocity = [&] {
        Vector3 va = A ? A->velocity + Vector3::Cross(A->angularVelocity, rA) : Vector3{};
        Vector3 vb = B ? B->velocity + Vector3::Cross(B->angularVelocity, rB) : Vector3{};
        return va - vb;
    };
    auto apply = [&](Vector3 impulse) {  // +impulse on a, -impulse on b
        if (A) {
            A->velocity += impulse * imA;
            A->angularVelocity += Vector3::Cross(rA, impulse) * iiA;
        }
        if (B) {
            B->velocity -= impulse * imB;
            B->angularVelocity -= Vector3::Cross(rB, impulse) * iiB;
        }
    };
    // Despite its name this returns the inverse: the change in relative speed per unit of impulse
    // along the direction. Callers divide by it.
    auto effectiveMass = [&](Vector3 direction) {
        return imA + imB + iiA * Vector3::Cross(rA, direction).SqrMagnitude() + iiB * Vector3::Cross(rB, direction).SqrMagnitude();
    };

    float vn = Vector3::Dot(relativeVelocity(), n);
    // Negative means approaching. A pair already separating gets no impulse, but its overlap is
    // still pushed apart below.
    if (vn < 0) {
        float bounce = std::max(pa.collider->Bounciness(), pb.collider->Bounciness());
        // The bouncier collider decides. Slow approaches get no bounce, so resting bodies settle.
        // Approaching a fixed box at 4 with bounciness 0.5 and inverse mass 1 gives jn = 1.5 * 4 =
        // 6, turning -4 into +2.
        float e = -vn > kBounceThreshold ? std::clamp(bounce, 0.0f, 1.0f) : 0.0f;
        float jn = -(1 + e) * vn / effectiveMass(n);
        apply(n * jn);

        // Measured again, because the normal impulse may have changed the velocities.
        Vector3 v = relativeVelocity();
        Vector3 slide = v - n * Vector3::Dot(v, n);
        float speed = slide.Magnitude();
        if (speed > 1e-6f) {
            Vector3 t = slide / speed;
            float mu = std::sqrt(std::max(0.0f, pa.collider->Friction()) * std::max(0.0f, pb.collider->Friction()));
            // The first value would stop the sliding outright; the second is the friction limit.
            // With jn 6, mu 0.5 and inverse mass 1 the limit is 3: a slide of 2 stops, a slide of
            // 5 drops to 2.
            float jt = std::min(speed / effectiveMass(t), mu * jn);
            apply(t * -jt);
        }
    }

    float push = c.depth - kSlop;
    if (push > 0) {
        // The overlap is shared by inverse mass, so the lighter body moves further: 3 against 1
        // moves A three quarters of the way. Velocities stay as they are.
        float total = imA + imB;
        if (A) {
            A->position += n * (push * imA / total);
            // Later pairs in this sub-step must see the corrected shape.
            Place(*A, proxies);
        }
        if (B) {
            B->position -= n * (push * imB / total);
            Place(*B, proxies);
        }
    }
}

void BodySolver::Finish(Body& b, float dt) {
    Rigidbody& rb = *b.rb;
    if (b.awake) {
        rb._velocity = b.velocity;
        rb._angularVelocity = b.angularVelocity;
        Transform& t = rb.GetTransform();
        t.Position(b.position);
        if (b.turned) t.Rotation(b.rotation);
        bool still = b.velocity.Magnitude() < kSleepSpeed && b.angularVelocity.Magnitude() < kSleepAngularSpeed;
        // One step without contact or above either speed limit starts the count again. At dt 0.02,
        // sleep takes about 25 calm steps in a row.
        rb._restingTime = b.touching && still ? rb._restingTime + dt : 0.0f;
        if (rb._restingTime >= kTimeToSleep) rb.Sleep();
    } else if (!b.touching) {
        rb.WakeUp();  // what it rested on is gone
    }
}

}  // namespace engine::detail
