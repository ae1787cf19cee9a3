/*
 * Each frame the input state is first offered to the gate, and what the gate leaves runs through
 * the press, hold and release steps in that order. The steps raise the events and keep the sampled
 * positions from which the movement deltas are taken. The position reads as zero unless a press is
 * in progress, so the pressing flag has to be set before a step samples it. Destroying the
 * component drops its subscribers.
 */
#include "game/input/user_input.h"

#include "engine/core/fields.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/camera.h"
#include "engine/physics/physics.h"
#include "game/input/input_gate.h"
#include "game/input/touch_rules.h"
#include "game/util/registered.h"

namespace Ortelune {
namespace {

using engine::TouchPhase;
using engine::Vector3;

// Made once and shared by every cleaned event, whichever instance cleans it.
const UserInput::MovementEventHandler& IgnoreMovement() {
    static const UserInput::MovementEventHandler handler = [](Vector3) {};
    return handler;
}
const UserInput::InputEventHandler& IgnoreInput() {
    static const UserInput::InputEventHandler handler = [] {};
    return handler;
}
const UserInput::TouchEventHandler& IgnoreTouch() {
    static const UserInput::TouchEventHandler handler = [](TouchType) {};
    return handler;
}

// Clearing first removes every earlier subscriber, so exactly one handler is left however often
// this runs.
template <typename Event, typename Handler>
void ResetTo(Event& event, const Handler& handler) {
    event.Clear();
    event.Add(handler);
}

Vector3 ToVector3(engine::Vector2 pixels) { return {pixels.x, pixels.y, 0}; }

}  // namespace

void UserInput::Reflect(engine::Fields<UserInput>& fields) {
    fields.Add("isPressing", &UserInput::isPressing);
    fields.Add("startPos", &UserInput::startPos);
    fields.Add("endPos", &UserInput::endPos);
    fields.Add("movement", &UserInput::movement);
    fields.Add("mainStartPos", &UserInput::mainStartPos);
    fields.Add("movementFromMainStartPos", &UserInput::movementFromMainStartPos);
}

void UserInput::Awake() {
    if (!Instance) Instance = this;
}

void UserInput::OnDestroy() { CleanEvents(); }

Vector3 UserInput::MousePosition() const {
    if (!isPressing) return {};
    const engine::InputState& input = GetWorld().Input();
    if (!AnyTouch(input)) return ToVector3(input.pointerPosition);
    return ToVector3(input.firstTouchPosition);
}

// The three tests are independent: one frame may start, hold and even end a press. Handlers run inside
// each step, before the next test reads the input again.
void UserInput::Update() {
    const engine::InputState& input = GetWorld().Input();
    const bool touched = AnyTouch(input);
    const bool pressBegins = input.pointerDown || (touched && input.firstTouchPhase == TouchPhase::Began);
    // A taken press leaves before any step, so isPressing stays false and MousePosition stays zero
    // for its whole length.
    if (PressTakenByGate(input, pressBegins)) return;

    if (pressBegins) {
        isPressing = true;
        PressDownStep();
    }
    if (input.pointerHeld ||
        (touched && (input.firstTouchPhase == TouchPhase::Stationary || input.firstTouchPhase == TouchPhase::Moved))) {
        isPressing = true;
        HoldStep();
    }
    // Without the isPressing test, a touch device with no finger down would raise a release every
    // idle frame.
    if (input.pointerUp || (isPressing && TouchesLifted(input))) {
        // Cleared before the step, so release handlers already see IsPressing false and a zero
        // MousePosition.
        isPressing = false;
        ReleaseStep();
    }
}

bool UserInput::PressTakenByGate(const engine::InputState& input, bool pressBegins) {
    // The gate is not asked again while the game holds a press, so a second button or finger going
    // down cannot take that press away halfway.
    if (pressBegins && !isPressing) {
        const InputGate* gate = Registered<InputGate>::Get();
        const engine::Vector2 at = AnyTouch(input) ? input.firstTouchPosition : input.pointerPosition;
        _pressTaken = gate && gate->TakesPress(at);
    }
    if (!_pressTaken) return false;
    // The flag drops here but the call still returns true, so the release frame of a taken press
    // raises no PressUp; the next press is judged afresh.
    if (input.pointerUp || TouchesLifted(input)) _pressTaken = false;
    return true;
}

// Handlers run before the start positions are sampled. One that needs the press point should read
// MousePosition, which is already live.
void UserInput::PressDownStep() {
    PressDownEvent.Invoke();
    TouchEvent.Invoke(TouchType::PressDown);
    startPos = endPos = mainStartPos = Vector3();
    mainStartPos = MousePosition();
    startPos = MousePosition();
    endPos = MousePosition();
}

// With a press at x = 100 and holds at 110 and 125, movement is 10 then 15, while the offset from
// the main start is 10 then 25. HoldDownEvent and TouchEvent come before the new values are
// stored, so their handlers still read the previous Movement; the two movement events pass the
// current ones.
void UserInput::HoldStep() {
    HoldDownEvent.Invoke();
    TouchEvent.Invoke(TouchType::HoldPressDown);
    const Vector3 position = MousePosition();
    endPos = position;
    movement = position - startPos;
    movementFromMainStartPos = position - mainStartPos;
    MovementEvent.Invoke(movement);
    MovementFromMainStartEvent.Invoke(movementFromMainStartPos);
    // The next hold step measures from here.
    startPos = MousePosition();
    endPos = MousePosition();
}

// Positions are zeroed only after the handlers have run.
void UserInput::ReleaseStep() {
    PressUpEvent.Invoke();
    TouchEvent.Invoke(TouchType::PressUp);
    startPos = endPos = mainStartPos = Vector3();
}

void UserInput::CleanEvents() {
    ResetTo(MovementEvent, IgnoreMovement());
    ResetTo(MovementFromMainStartEvent, IgnoreMovement());
    ResetTo(PressDownEvent, IgnoreInput());
    ResetTo(HoldDownEvent, IgnoreInput());
    ResetTo(PressUpEvent, IgnoreInput());
    ResetTo(TouchEvent, IgnoreTouch());
}

// Outside a press MousePosition is zero, so the ray goes through the screen's origin and may still
// hit something; check IsPressing first if that matters.
engine::RaycastHit UserInput::Raycast(const engine::Camera* camera, int rayMask) const {
    engine::RaycastHit hit;
    if (!camera) {
        engine::LogError("UserInput.Raycast: there is no camera to cast from");
        return hit;
    }
    engine::Physics::Raycast(camera->ScreenPointToRay(MousePosition()), hit, engine::Physics::kInfinity, rayMask);
    return hit;
}

engine::RaycastHit UserInput::Raycast(const engine::Camera* camera) const {
    return Raycast(camera, engine::Physics::kDefaultRaycastLayers);
}

// The main camera is looked up on each call, and a null one ends in the logged error above.
engine::RaycastHit UserInput::Raycast() const { return Raycast(engine::Camera::Main(GetWorld())); }

engine::RaycastHit UserInput::Raycast(int rayMask) const { return Raycast(engine::Camera::Main(GetWorld()), rayMask); }

}  // namespace Ortelune
