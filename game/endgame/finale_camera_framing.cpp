/*
 * Works out two camera positions that share one rotation, then blends the followed pose towards
 * them with two time-driven weights. LateUpdate calls TakeViews until it succeeds once; the views
 * stay fixed afterwards, even if the runner or the slots move. _weight mixes the follow with the
 * view, and _landedWeight mixes the two views. LateUpdate saves the pose it overwrites and raises
 * _applied, which the next Update consumes.
 */
#include "game/endgame/finale_camera_framing.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/core/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics/camera.h"
#include "game/endgame/end_game_area.h"
#include "game/endgame/end_game_slot.h"
#include "game/endgame/player_end_game.h"

namespace {

// Both poses are upright and turn little apart: a normalised blend is as good as a spherical one.
engine::Quaternion Blend(engine::Quaternion a, engine::Quaternion b, float t) {
    // A quaternion and its negative are the same rotation, so a negative dot flips b to blend the
    // short way round. Otherwise b = -a at t = 0.5 would sum to zero, with nothing to normalise.
    const float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    const float s = dot < 0 ? -1.0f : 1.0f;
    return engine::Quaternion{a.x + (s * b.x - a.x) * t, a.y + (s * b.y - a.y) * t, a.z + (s * b.z - a.z) * t,
                              a.w + (s * b.w - a.w) * t}
        .Normalized();
}

}  // namespace

void FinaleCameraFraming::Reflect(engine::Fields<FinaleCameraFraming>& fields) {
    fields.Add("_pitch", &FinaleCameraFraming::_pitch);
    fields.Add("_rowHalfWidth", &FinaleCameraFraming::_rowHalfWidth);
    fields.Add("_slotHalfDepth", &FinaleCameraFraming::_slotHalfDepth);
    fields.Add("_marginTop", &FinaleCameraFraming::_marginTop);
    fields.Add("_marginBottom", &FinaleCameraFraming::_marginBottom);
    fields.Add("_easeSeconds", &FinaleCameraFraming::_easeSeconds);
}

// Restores only after a frame that blended. Otherwise the saved pose is stale, and putting it back
// would throw the camera to an old place.
void FinaleCameraFraming::Update() {
    if (!_applied) return;
    engine::Transform& t = GetTransform();
    t.Position(_followedPosition);
    t.Rotation(_followedRotation);
    _applied = false;
}

void FinaleCameraFraming::LateUpdate() {
    const PlayerEndGame* finale = PlayerEndGame::Instance.Get();
    const bool on = finale && finale->IsEndGameStarted();
    if (on && !_hasView) TakeViews();
    const float dt = GetWorld().DeltaTime();
    // With 1 second of easing, a 0.02 s frame moves the weight by 0.02; an ease of zero or less
    // finishes in one frame instead of dividing by it.
    const float step = _easeSeconds > 0 ? dt / _easeSeconds : 1.0f;
    // Without a view the target stays 0, so a failed TakeViews leaves the plain follow and is
    // retried next frame.
    const float target = on && _hasView ? 1.0f : 0.0f;
    _weight = target > _weight ? std::min(target, _weight + step) : std::max(target, _weight - step);
    // The jump lasts a fixed time; past its middle the runner is over the row, coming down.
    if (finale && finale->IsJumped()) _sinceJump = _sinceJump < 0 ? 0 : _sinceJump + dt;
    if (_sinceJump >= PlayerEndGame::kJumpSeconds * 0.5f) _landedWeight = std::min(1.0f, _landedWeight + step);
    // Softens both ends of the linear weight: 0.25 becomes about 0.16, while 0.5 stays 0.5.
    const float eased = _weight * _weight * (3 - 2 * _weight);
    if (eased <= 0) return;
    const float landed = _landedWeight * _landedWeight * (3 - 2 * _landedWeight);
    engine::Transform& t = GetTransform();
    _followedPosition = t.Position();
    _followedRotation = t.Rotation();
    _applied = true;
    const engine::Vector3 view = engine::Vector3::LerpUnclamped(_tapPosition, _rowPosition, landed);
    t.Position(engine::Vector3::LerpUnclamped(_followedPosition, view, eased));
    t.Rotation(Blend(_followedRotation, _viewRotation, eased));
}

void FinaleCameraFraming::TakeViews() {
    const EndGameArea* area = EndGameArea::Instance.Get();
    const PlayerEndGame* finale = PlayerEndGame::Instance.Get();
    const engine::Camera* camera = GetGameObject().GetComponent<engine::Camera>();
    if (!area || !finale || !camera || area->Properties().EndGameSlots.empty()) return;
    const EndGameSlot* first = area->Properties().EndGameSlots.front().Get();
    const EndGameSlot* last = area->Properties().EndGameSlots.back().Get();
    if (!first || !last) return;
    const engine::Vector3 runner = finale->GetTransform().Position();
    const engine::Vector3 nearEdge = first->TargetPos() - engine::Vector3{0, 0, _slotHalfDepth};
    const engine::Vector3 farEdge = last->TargetPos() + engine::Vector3{0, 0, _slotHalfDepth};
    const engine::Vector3 across{_rowHalfWidth, 0, 0};
    const engine::Vector3 up2{0, 2, 0};
    // Over the row, room for the runner coming down onto it.
    const engine::Vector3 over{0, PlayerEndGame::kJumpHeight + 1, 0};
    const engine::Vector3 row[] = {nearEdge - across, nearEdge + across, farEdge - across, farEdge + across,
                                   nearEdge + over, farEdge + over};
    const engine::Vector3 withRunner[] = {runner, runner + up2, nearEdge - across, nearEdge + across,
                                          farEdge - across, farEdge + across};

    _viewRotation = engine::Quaternion::Euler(_pitch, 0, 0);
    const engine::Vector3 forward = _viewRotation * engine::Vector3::Forward();
    const engine::Vector3 up = _viewRotation * engine::Vector3::Up();
    const engine::Vector3 right = _viewRotation * engine::Vector3::Right();
    // The field of view is taken as the vertical angle in degrees: 60 gives tanY of about 0.577,
    // and the aspect ratio widens it for tanX.
    const float tanY = std::tan(camera->FieldOfView() * 0.5f * 0.017453292f);
    const float tanX = tanY * camera->Aspect();
    // Aimed at the middle of the span, backed off until every point is inside the margins.
    auto nearestFit = [&](const engine::Vector3* points, std::size_t count, engine::Vector3 middle, engine::Vector3& eye) {
        auto fits = [&](float distance) {
            const engine::Vector3 at = middle - forward * distance;
            for (std::size_t i = 0; i < count; ++i) {
                const engine::Vector3 d = points[i] - at;
                const float z = engine::Vector3::Dot(d, forward);
                // Checked before dividing by z, since a point at or behind the near plane has no
                // usable projection.
                if (z <= camera->NearClipPlane()) return false;
                const float x = 0.5f + engine::Vector3::Dot(d, right) / z / (2 * tanX);
                const float y = 0.5f + engine::Vector3::Dot(d, up) / z / (2 * tanY);
                if (x < 0.04f || x > 0.96f || y < _marginBottom || y > 1 - _marginTop) return false;
            }
            return true;
        };
        float nearest = 1, farthest = 400;
        if (!fits(farthest)) return false;
        // Bisection works because backing off along forward only grows z, drawing each point
        // towards the centre. farthest always holds a distance that fits, so the eye is taken from
        // it.
        for (int i = 0; i < 40; ++i) {
            const float mid = (nearest + farthest) * 0.5f;
            (fits(mid) ? farthest : nearest) = mid;
        }
        eye = middle - forward * farthest;
        return true;
    };
    // Both fits must succeed; if the first fails, the second is skipped.
    _hasView = nearestFit(withRunner, std::size(withRunner), (runner + farEdge) * 0.5f, _tapPosition) &&
               nearestFit(row, std::size(row), (nearEdge + farEdge) * 0.5f, _rowPosition);
}
