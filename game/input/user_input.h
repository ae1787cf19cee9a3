// The game's one reader of the finger: once per frame it turns the touch and pointer state into press,
// hold and release events and movement deltas, in screen pixels. Gameplay subscribes before the first
// frame (Start) and keeps its subscription for the life of the scene.
//
//   UserInput::Instance->TouchEvent.Add([this](Ortelune::TouchType type) { OnTouch(type); });
//
// Each event is ordered multicast: a handler added twice runs twice, Remove(token) takes one off.
// A press that an InputGate takes (a tap on the settings panel) raises none of them.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/fields_fwd.h"
#include "engine/core/input.h"
#include "engine/core/instance_ref.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/physics/raycast_hit.h"

namespace engine {
class Camera;
}

namespace Ortelune {

enum class TouchType : std::int32_t {
    None = -1,  // never raised
    PressDown = 0,
    HoldPressDown = 1,
    PressUp = 2,
};

class UserInput final : public engine::Component {
public:
    using Vector3 = engine::Vector3;
    using MovementEventHandler = std::function<void(Vector3 movement)>;
    using InputEventHandler = std::function<void()>;
    using TouchEventHandler = std::function<void(TouchType touchType)>;

    // The first live one; a later duplicate stays unregistered and keeps its object.
    static inline engine::InstanceRef<UserInput> Instance;

    engine::Event<Vector3> MovementEvent;               // change since the previous sample
    engine::Event<Vector3> MovementFromMainStartEvent;  // offset from where the press started
    engine::Event<> PressDownEvent;
    engine::Event<> HoldDownEvent;
    engine::Event<> PressUpEvent;
    engine::Event<TouchType> TouchEvent;

    bool IsPressing() const { return isPressing; }
    Vector3 Movement() const { return movement; }
    Vector3 MovementFromMainStartPos() const { return movementFromMainStartPos; }
    // The live pointer (first touch, else the pointer) while a press is in progress; zero otherwise.
    Vector3 MousePosition() const;

    // Leaves each event with one shared do-nothing handler, so that every event counts as subscribed
    // and nothing of the old scene is called any more.
    void CleanEvents();

    // A ray from the camera through MousePosition, of unlimited length. A miss gives an all-zero record;
    // callers test the collider. No camera is an error (logged) and gives an all-zero record.
    engine::RaycastHit Raycast(const engine::Camera* camera, int rayMask) const;
    engine::RaycastHit Raycast(const engine::Camera* camera) const;
    engine::RaycastHit Raycast() const;
    engine::RaycastHit Raycast(int rayMask) const;

    static void Reflect(engine::Fields<UserInput>& fields);

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    // Whether the press seen this frame is the gate's; a taken press stays taken until its release.
    bool PressTakenByGate(const engine::InputState& input, bool pressBegins);
    void PressDownStep();
    void HoldStep();
    void ReleaseStep();

    bool isPressing = false;
    bool _pressTaken = false;  // the press in progress belongs to what lies over the game (InputGate)
    Vector3 startPos;  // sampled at the end of the last press-down or hold step
    Vector3 endPos;
    Vector3 movement;  // kept after a release until the next hold step
    Vector3 mainStartPos;
    Vector3 movementFromMainStartPos;
};

}  // namespace Ortelune
