/*
 * Converts between pixels, viewport coordinates (0 to 1 across the screen) and world space for a
 * perspective camera, and keeps the camera listed with the physics system while enabled.
 * ViewDirection is the common base of the conversions into the world; WorldToViewportPoint goes
 * the other way. Main picks from the physics system's list.
 */
#include "engine/physics/camera.h"

#include <cmath>
#include <string>

#include "engine/core/fields.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/physics_system.h"

namespace engine {

void Camera::Reflect(Fields<Camera>& fields) {
    fields.Add("_fieldOfView", &Camera::_fieldOfView);
    fields.Add("_nearClipPlane", &Camera::_nearClipPlane);
    fields.Add("_farClipPlane", &Camera::_farClipPlane);
    fields.Add("_backgroundColor", &Camera::_backgroundColor);
}

Camera* Camera::Main() { return World::HasCurrent() ? Main(World::Current()) : nullptr; }

// The first camera with the main tag wins; without one, the first in the list stands in. Null
// means no physics system or no listed camera.
Camera* Camera::Main(World& world) {
    const PhysicsSystem* physics = world.GetSystem<PhysicsSystem>();
    if (!physics || physics->Cameras().empty()) return nullptr;
    for (Camera* camera : physics->Cameras())
        if (camera->GetGameObject().CompareTag(kMainCameraTag)) return camera;
    return physics->Cameras().front();
}

Vector2 Camera::PixelSize() const { return GetWorld().Input().screenSize; }

float Camera::Aspect() const {
    Vector2 size = PixelSize();
    // A screen of zero height counts as square, which avoids dividing by zero.
    return size.y > 0 ? size.x / size.y : 1.0f;
}

Vector3 Camera::ViewDirection(float viewportX, float viewportY) const {
    float tanHalf = std::tan(_fieldOfView * kDeg2Rad * 0.5f);
    // The centre 0.5 maps to 0 and the edges to plus or minus the half extent. At 90 degrees and
    // aspect 2, viewport (1, 0.5) gives (2, 0, 1). Z stays 1, not normalised, so multiplying by a
    // depth lands exactly at that depth.
    return {(2 * viewportX - 1) * tanHalf * Aspect(), (2 * viewportY - 1) * tanHalf, 1};
}

Ray Camera::ViewportPointToRay(Vector3 viewportPoint) const {
    const Transform& t = GetTransform();
    Quaternion rotation = t.Rotation();
    Vector3 direction = ViewDirection(viewportPoint.x, viewportPoint.y);
    // With Z at 1, scaling by _nearClipPlane starts the ray on the near plane, not at the camera.
    return Ray(t.Position() + rotation * (direction * _nearClipPlane), rotation * direction);
}

Ray Camera::ScreenPointToRay(Vector3 screenPoint) const {
    Vector2 size = PixelSize();
    return ViewportPointToRay({size.x > 0 ? screenPoint.x / size.x : 0, size.y > 0 ? screenPoint.y / size.y : 0, 0});
}

Vector3 Camera::WorldToViewportPoint(Vector3 worldPoint) const {
    const Transform& t = GetTransform();
    Vector3 local = Quaternion::Inverse(t.Rotation()) * (worldPoint - t.Position());
    float tanHalf = std::tan(_fieldOfView * kDeg2Rad * 0.5f);
    float depth = std::fabs(local.z) > kEpsilon ? local.z : kEpsilon;  // on the camera plane: far off screen
    // At 90 degrees and aspect 1, local (1, 0, 2) gives x = 0.75. Behind the camera the depth is
    // negative and mirrors x and y, so callers must check the returned z.
    return {local.x / (depth * tanHalf * Aspect()) * 0.5f + 0.5f, local.y / (depth * tanHalf) * 0.5f + 0.5f, local.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 worldPoint) const {
    Vector3 viewport = WorldToViewportPoint(worldPoint);
    Vector2 size = PixelSize();
    // Z passes through as depth along the view axis, the form ScreenToWorldPoint takes back.
    return {viewport.x * size.x, viewport.y * size.y, viewport.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screenPoint) const {
    const Transform& t = GetTransform();
    Vector2 size = PixelSize();
    Vector3 direction = ViewDirection(size.x > 0 ? screenPoint.x / size.x : 0, size.y > 0 ? screenPoint.y / size.y : 0);
    return t.Position() + t.Rotation() * (direction * screenPoint.z);
}

void Camera::Awake() {
    // Written as a negated range so that NaN is reported too. Both checks only warn; the values
    // stay in use.
    if (!(_fieldOfView > 0 && _fieldOfView < 180))
        LogWarning("Camera on " + GetGameObject().Path() + ": field of view " + std::to_string(_fieldOfView) +
                   " must lie between 0 and 180 degrees");
    if (!(_nearClipPlane > 0 && _farClipPlane > _nearClipPlane))
        LogWarning("Camera on " + GetGameObject().Path() + ": clip planes must satisfy 0 < near < far");
}

void Camera::OnEnable() { PhysicsSystem::Of(GetWorld()).Add(*this); }

void Camera::OnDisable() { PhysicsSystem::Of(GetWorld()).Remove(*this); }

}  // namespace engine
