// A perspective camera on a scene object: it looks along its transform's forward axis with the
// transform's up, and its aspect ratio is the screen's (the world's input screen size). Screen points
// are pixels with the origin at the bottom-left; viewport points run 0..1 across the screen. The z of a
// screen or viewport point is the distance in front of the camera, in world units.
#pragma once

#include "engine/core/component.h"
#include "engine/core/fields_fwd.h"
#include "engine/core/math.h"
#include "engine/physics/shapes.h"

namespace engine {

class PhysicsSystem;

class Camera final : public Component {
public:
    static constexpr const char* kMainCameraTag = "MainCamera";

    // The first enabled camera tagged "MainCamera", else the first enabled camera (in enable order), on
    // the current world; nullptr when there is none.
    static Camera* Main();
    static Camera* Main(World& world);

    // Vertical field of view in degrees.
    float FieldOfView() const { return _fieldOfView; }
    void FieldOfView(float degrees) { _fieldOfView = degrees; }
    float NearClipPlane() const { return _nearClipPlane; }
    void NearClipPlane(float value) { _nearClipPlane = value; }
    float FarClipPlane() const { return _farClipPlane; }
    void FarClipPlane(float value) { _farClipPlane = value; }
    engine::Color BackgroundColor() const { return _backgroundColor; }
    void BackgroundColor(engine::Color value) { _backgroundColor = value; }

    Vector2 PixelSize() const;
    float Aspect() const;

    // A ray from the near plane through the point; its z is ignored.
    Ray ScreenPointToRay(Vector3 screenPoint) const;
    Ray ViewportPointToRay(Vector3 viewportPoint) const;
    Vector3 WorldToScreenPoint(Vector3 worldPoint) const;
    Vector3 WorldToViewportPoint(Vector3 worldPoint) const;
    // The world point `screenPoint.z` in front of the camera under the pixel.
    Vector3 ScreenToWorldPoint(Vector3 screenPoint) const;

    static void Reflect(Fields<Camera>& fields);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    // The direction through a viewport point, in the camera's own axes (z = 1).
    Vector3 ViewDirection(float viewportX, float viewportY) const;

    float _fieldOfView = 60;
    float _nearClipPlane = 0.3f;
    float _farClipPlane = 1000;
    engine::Color _backgroundColor{0.19f, 0.3f, 0.47f, 1};
};

}  // namespace engine
