/*
 * Plays finger and mouse input into a small scene, one frame at a time, and checks what the drag
 * tool picks up, where it places it and whom it tells. Each input helper turns a world point into
 * a pixel, writes the input state and steps the world once; the tool then casts a ray through that
 * pixel, first for something draggable and then for the ground to put it on. Effects come back as
 * object positions, as haptic events in the trace, and as lines in one shared list that both the
 * owners' events and the scene calls append to, which makes their order visible. A press has to be
 * released before the next drag can begin.
 */
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/component_registry.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/scene_loader.h"
#include "game/input/drag_drop.h"
#include "game/input/input_components.h"
#include "game/input/scene_event.h"
#include "game/input/user_drag_owner.h"
#include "tests/support/trace_capture.h"
#include "tests/support/log_capture.h"

namespace {

using engine::GameObject;
using engine::TouchPhase;
using engine::Vector3;
using Ortelune::DragDrop;

// Where the scene's drag calls land.
std::vector<std::string>* g_calls = nullptr;

// Receives scene events by function name and writes them to the list g_calls points to.
class CallRecorder final : public engine::Component, public SceneEventReceiver {
public:
    bool OnSceneEvent(std::string_view function) override {
        // Returning false says that the name is unknown here; with no other receiver on the
        // object, this leads to the warning checked in the last test.
        if (function != "Started" && function != "Ended") return false;
        // The "scene " prefix keeps these lines apart from the owners' own events in the same
        // list.
        if (g_calls) g_calls->push_back("scene " + std::string(function));
        return true;
    }
    // Nothing to set from a scene, but the registered type still needs the function.
    static void Reflect(engine::Fields<CallRecorder>&) {}
};

// A camera looking straight down from 20 units over a layer-8 ground whose top is y = 0. Draggables on
// layer 11: a loose box without parent or owner; a cart that drags itself by its handle; a shelf
// whose part moves alone; a beacon that only reports. A "HitBlock" pad and a rock lie on the ground
// layer. The placement ray is kept to the ground layer unless a test says otherwise.
constexpr const char* kScene = R"({"objects": [
  {"name": "Eye", "tag": "MainCamera", "transform": {"position": [0, 20, 0], "rotation": [90, 0, 0]},
   "components": [{"type": "Camera"}]},
  {"name": "Ground", "layer": 8, "transform": {"position": [0, -0.5, 0]},
   "components": [{"type": "BoxCollider", "_size": [40, 1, 40]}]},
  {"name": "Pad", "tag": "HitBlock", "layer": 8, "transform": {"position": [4, 0.05, -6]},
   "components": [{"type": "BoxCollider", "_size": [3, 0.1, 3]}]},
  {"name": "Rock", "layer": 8, "transform": {"position": [-4, 0.5, -6]},
   "components": [{"type": "BoxCollider"}]},
  {"name": "Loose", "layer": 11, "transform": {"position": [0, 0.25, 0]},
   "components": [{"type": "BoxCollider", "_size": [1, 0.5, 1]}]},
  {"name": "Cart", "transform": {"position": [-3, 0, 4]},
   "components": [{"type": "UserDragOwner", "dragThis": true,
                   "dragStartedSceneEvent": {"calls": [{"target": "Recorder", "function": "Started"}]},
                   "dragEndedSceneEvent": {"calls": [{"target": "Recorder", "function": "Ended"}]}}],
   "children": [{"name": "Handle", "layer": 11, "transform": {"position": [0, 0.25, 0]},
                 "components": [{"type": "BoxCollider", "_size": [1, 0.5, 1]}]}]},
  {"name": "Shelf", "transform": {"position": [3, 0, 4]},
   "components": [{"type": "UserDragOwner"}],
   "children": [{"name": "Part", "layer": 11, "transform": {"position": [0, 0.25, 0]},
                 "components": [{"type": "BoxCollider", "_size": [1, 0.5, 1]}]}]},
  {"name": "Beacon", "layer": 11, "transform": {"position": [0, 0.25, 8]},
   "components": [{"type": "UserDragOwner", "dragAsEvent": true},
                  {"type": "BoxCollider", "_size": [1, 0.5, 1]}]},
  {"name": "Recorder", "components": [{"type": "CallRecorder"}]},
  {"name": "Dragger", "components": [{"type": "DragDrop", "canDrag": true, "groundMask": 256}]}
]})";

// Compares with a tolerance, because a position goes from world to pixel to ray and back to world
// in floats.
void ExpectNear(Vector3 actual, Vector3 expected, const char* what = "") {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-3f) << what;
}

// Loads the scene anew for each test and holds the lists its events are written to.
class DragDropScene : public ::testing::Test {
protected:
    void SetUp() override {
        engine::InstallEngine(world);
        // Component types are looked up by name while the scene loads, so all of them have to be
        // registered before that.
        RegisterInputComponents();
        engine::ComponentRegistry::Instance().Register<CallRecorder>("CallRecorder");
        g_calls = &calls;
        const engine::SceneLoadResult loaded = engine::LoadSceneText(world, kScene, "drag.json");
        // Ends the setup on a failed load, since the lookups below use their objects without a
        // check.
        ASSERT_TRUE(loaded.Ok()) << loaded.error;
        drag = world.Find("Dragger")->GetComponent<DragDrop>();
        camera = engine::Camera::Main(world);
        for (const char* owner : {"Cart", "Shelf", "Beacon"}) {
            UserDragOwner* component = Owner(owner);
            // Goes into the same list as the scene calls, so a test sees which of the two is told
            // first.
            component->EventDragStarted.Add([this, owner] { calls.push_back(std::string(owner) + " started"); });
            component->EventDragEnded.Add([this, owner] { calls.push_back(std::string(owner) + " ended"); });
        }
        // Just the beacon drags as an event, so its targets are the ones collected.
        Owner("Beacon")->EventDragUpdate.Add([this](Vector3 p) { updates.push_back(p); });
    }
    // The list is declared after the world and is therefore destroyed before it; clearing the
    // pointer first keeps a late call from writing into a dead list.
    ~DragDropScene() override { g_calls = nullptr; }

    UserDragOwner* Owner(const char* name) { return world.Find(name)->GetComponent<UserDragOwner>(); }
    Vector3 At(const char* name) { return world.Find(name)->GetTransform().Position(); }
    // The pixel over a point at height y (the ground's top by default).
    engine::Vector2 Pixel(float x, float z, float y = 0) {
        const Vector3 p = camera->WorldToScreenPoint({x, y, z});
        return {p.x, p.y};
    }
    // Where the ray through that pixel crosses the height `plane`.
    Vector3 Crossing(float x, float z, float y, float plane) {
        const engine::Vector2 pixel = Pixel(x, z, y);
        const engine::Ray ray = camera->ScreenPointToRay({pixel.x, pixel.y, 0});
        // Distance along the ray to the plane. From a height of 20 straight down, where
        // direction.y is -1, the plane at 1 is (20 - 1) / 1 = 19 away.
        return ray.GetPoint((ray.origin.y - plane) / -ray.direction.y);
    }

    // A finger that the platform also reports as pointer button 0, as the headless platform does.
    void Down(float x, float z, float y = 0) { Frame(true, true, false, Pixel(x, z, y), 1, TouchPhase::Began); }
    void Hold(float x, float z, float y = 0) { Frame(false, true, false, Pixel(x, z, y), 1, TouchPhase::Moved); }
    // Keeps the last pixel and still counts one touch, now in its Ended phase, so the release
    // comes while the touch is reported.
    void Up() { Frame(false, false, true, world.Input().pointerPosition, 1, TouchPhase::Ended); }
    void Idle() { Frame(false, false, false, world.Input().pointerPosition, 0, TouchPhase::Ended); }

    // Sets the whole input state for one frame and runs that frame, so nothing is left over from
    // the one before.
    void Frame(bool down, bool held, bool up, engine::Vector2 pixel, int touches, TouchPhase phase) {
        engine::InputState& input = world.Input();
        input.touchSupported = touchSupported;
        input.pointerDown = down;
        input.pointerHeld = held;
        input.pointerUp = up;
        input.pointerPosition = pixel;
        // On a desktop the helpers still pass one touch; it is dropped here so that just the
        // pointer counts.
        input.touchCount = touchSupported ? touches : 0;
        input.firstTouchPhase = phase;
        input.firstTouchPosition = pixel;
        world.Frame(1 / 60.f);
    }
    // The haptic pulses since the last call; every one must be the medium impact.
    std::size_t Haptics() {
        // Takes the events out of the trace, so a pulse is counted in one call and not again in
        // the next.
        const std::vector<nlohmann::json> pulses = trace.TakeEvents("haptic");
        for (const nlohmann::json& pulse : pulses) EXPECT_EQ(pulse, (nlohmann::json{{"name", "MediumImpact"}}));
        return pulses.size();
    }

    // Declared before the world, so it is still capturing while the world is destroyed.
    test_support::TraceCapture trace;
    engine::World world;
    DragDrop* drag = nullptr;
    engine::Camera* camera = nullptr;
    bool touchSupported = true;
    std::vector<std::string> calls;
    std::vector<Vector3> updates;
};

// The tool's default lift above the ground point. The scene does not set it, so every expected
// position adds it.
constexpr Vector3 kOffset{0, 0.25f, 0};

TEST_F(DragDropScene, TheSceneSetsTheToolAndTheDefaultsFillTheRest) {
    EXPECT_EQ(DragDrop::instance.Get(), drag);
    EXPECT_TRUE(drag->CanDrag());
    // Masks hold one bit per layer: 256 is 1 << 8, set by the scene, and 2048 is 1 << 11, the
    // default.
    EXPECT_EQ(drag->GroundMask(), 256);
    EXPECT_EQ(drag->DragMask(), 2048);
    EXPECT_EQ(drag->DragPositionOffset(), kOffset);
    EXPECT_TRUE(Owner("Cart")->DragThis());
    EXPECT_FALSE(Owner("Cart")->DragAsEvent());
    EXPECT_TRUE(Owner("Beacon")->DragAsEvent());
}

TEST_F(DragDropScene, PickUpFollowAndReleaseWithAHapticAtEachEnd) {
    Down(0.2f, 0.1f);  // on the loose box, which has no parent and no owner
    EXPECT_EQ(drag->SelectedObj(), world.Find("Loose"));
    // The object's origin jumps to the ground point under the finger plus the offset; the distance
    // between the finger and the origin at the grab is not kept. The box's own top is ignored,
    // since its layer is not in the ground mask.
    ExpectNear(At("Loose"), Vector3{0.2f, 0, 0.1f} + kOffset, "snapped under the finger");
    EXPECT_EQ(Haptics(), 1u);

    Hold(1, 2);
    ExpectNear(At("Loose"), Vector3{1, 0, 2} + kOffset);
    Hold(-2, -3);
    ExpectNear(At("Loose"), Vector3{-2, 0, -3} + kOffset);
    EXPECT_EQ(Haptics(), 0u);

    Up();
    EXPECT_EQ(drag->SelectedObj(), nullptr);
    EXPECT_EQ(Haptics(), 1u);
    // A frame with no touch at all, so that the next Hold does not count as part of the finished
    // drag.
    Idle();
    Hold(5, 5);  // a finger already down that is not over anything draggable
    ExpectNear(At("Loose"), Vector3{-2, 0, -3} + kOffset, "left where it was dropped");
    EXPECT_EQ(Haptics(), 0u);
}

TEST_F(DragDropScene, AFingerAlreadyDownPicksUpWhatItSlidesOnto) {
    Down(0, -8);  // bare ground
    EXPECT_EQ(drag->SelectedObj(), nullptr);
    // No new press begins here: a held finger is enough to pick up, as long as it holds nothing
    // yet.
    Hold(0, 0);
    EXPECT_EQ(drag->SelectedObj(), world.Find("Loose"));
    EXPECT_EQ(Haptics(), 1u);
}

TEST_F(DragDropScene, WhatIsSelectedFollowsTheOwnersFlag) {
    struct Case {
        const char* touched;
        Vector3 at;
        const char* selected;
        const char* stays;  // an object that must not move
        std::vector<std::string> calls;
    };
    // The cart's owner has dragThis set, so touching the handle moves the whole cart; the shelf's
    // has not, so its part moves while the shelf stays. The cart's scene calls follow its own
    // events.
    const Case cases[] = {
        {"a handle whose owner drags itself", {-3, 0, 4}, "Cart", "Shelf",
         {"Cart started", "scene Started", "Cart ended", "scene Ended"}},
        {"a part whose owner lets it go alone", {3, 0, 4}, "Part", "Shelf", {"Shelf started", "Shelf ended"}},
    };
    for (const Case& c : cases) {
        const Vector3 before = At(c.stays);
        Down(c.at.x, c.at.z);
        EXPECT_EQ(drag->SelectedObj(), world.Find(c.selected)) << c.touched;
        Hold(c.at.x + 1, c.at.z - 1);
        // For the cart this is (-3, 0, 4) + (1, 0, -1) + (0, 0.25, 0) = (-2, 0.25, 3).
        ExpectNear(At(c.selected), c.at + Vector3{1, 0, -1} + kOffset, c.touched);
        ExpectNear(At(c.stays), before, c.touched);
        Up();
        Idle();
        EXPECT_EQ(calls, c.calls) << c.touched;
        // The cases share one world and one list, so the next one has to start with an empty list.
        calls.clear();
    }
    // The handle kept its place on the cart.
    ExpectNear(At("Handle"), At("Cart") + Vector3{0, 0.25f, 0});
}

TEST_F(DragDropScene, AReportingOwnerGetsTheTargetsAndNeverMoves) {
    const Vector3 home = At("Beacon");
    Down(0.1f, 8);
    EXPECT_EQ(drag->SelectedObj(), world.Find("Beacon"));
    // Both placements of the pick-up frame report.
    ASSERT_EQ(updates.size(), 2u);
    // The targets already include the offset, so a listener gets the same point a moved object
    // would have been given.
    ExpectNear(updates[0], Vector3{0.1f, 0, 8} + kOffset);
    ExpectNear(updates[1], Vector3{0.1f, 0, 8} + kOffset);
    Hold(2, 6);
    Hold(3, 5);
    // A held frame adds one target each: two from the pick-up and two from the moves.
    ASSERT_EQ(updates.size(), 4u);
    ExpectNear(updates[2], Vector3{2, 0, 6} + kOffset);
    ExpectNear(updates[3], Vector3{3, 0, 5} + kOffset);
    Up();
    ExpectNear(At("Beacon"), home);
    EXPECT_EQ(calls, (std::vector<std::string>{"Beacon started", "Beacon ended"}));
}

TEST_F(DragDropScene, AHitBlockGroundLeavesTheObjectWhereItWas) {
    Down(0, 0);
    // Just beside the pad, whose near edge is at x = 4 - 1.5 = 2.5, so this placement still
    // counts.
    Hold(2, -6);
    ExpectNear(At("Loose"), Vector3{2, 0, -6} + kOffset);
    Hold(4, -6);  // over the pad
    // The refused frame does not end the drag; the object waits at its last good place until the
    // finger finds other ground.
    ExpectNear(At("Loose"), Vector3{2, 0, -6} + kOffset, "refused by the pad");
    Hold(4.5f, -4);  // off the pad again
    ExpectNear(At("Loose"), Vector3{4.5f, 0, -4} + kOffset);
    // The height goes into the pixel, so that the slanted ray meets the rock's top at exactly this
    // x and z.
    Hold(-4, -6, 1);  // the rock's top is ground too
    ExpectNear(At("Loose"), Vector3{-4, 1, -6} + kOffset);
}

TEST_F(DragDropScene, OnlyTheDragLayerCanBePickedUp) {
    // The drag ray looks at layer 11 alone, so the rock is no candidate although the finger is
    // right on it.
    Down(-4, -6);  // the rock, on the ground layer
    Hold(-3, -5);
    EXPECT_EQ(drag->SelectedObj(), nullptr);
    Up();
    EXPECT_EQ(Haptics(), 0u);
}

TEST_F(DragDropScene, WithDraggingOffNothingIsPickedUp) {
    drag->CanDrag(false);
    Down(0, 0);
    Hold(1, 1);
    EXPECT_EQ(drag->SelectedObj(), nullptr);
    // Its place from the scene file: not even the snap under the finger took place.
    ExpectNear(At("Loose"), Vector3{0, 0.25f, 0});
    Up();
    EXPECT_EQ(Haptics(), 0u);
}

TEST_F(DragDropScene, SwitchingOffMidDragStopsPlacementButTheReleaseStillEndsIt) {
    Down(-3, 4);
    Hold(-2, 3);
    drag->CanDrag(false);
    Hold(0, 0);
    ExpectNear(At("Cart"), Vector3{-2, 0, 3} + kOffset);
    // Switching off freezes the object but keeps it selected, so that the release has something to
    // end and the owner gets its closing event.
    EXPECT_EQ(drag->SelectedObj(), world.Find("Cart"));
    EXPECT_EQ(Haptics(), 1u);  // the pick-up
    Up();
    EXPECT_EQ(drag->SelectedObj(), nullptr);
    EXPECT_EQ(Haptics(), 0u);  // no release feedback while off
    EXPECT_EQ(calls, (std::vector<std::string>{"Cart started", "scene Started", "Cart ended", "scene Ended"}));
}

TEST_F(DragDropScene, TheDefaultGroundMaskStacksOnDraggablesAndOnTheObjectItself) {
    // 2304 is 256 + 2048, the ground layer and the drag layer, so the placement ray also hits
    // draggables and the object being dragged.
    drag->GroundMask(2304);
    Down(0, -3);  // bare ground
    Hold(0, 0);   // slides onto the loose box: picked up, and both placements land on its own top
    // The box's top starts at 0.25 + 0.25 = 0.5. The first placement lands on it and puts the
    // center at 0.75, which lifts the top to 1.0; the second lands there and puts the center at
    // 1.25.
    ExpectNear(At("Loose"), Vector3{0, 1.0f, 0} + kOffset);
    Hold(0.1f, 8, 0.5f);  // onto the beacon's top
    // The beacon's top is at 0.5, so the box's center comes to 0.75 and its own top to 1.0.
    ExpectNear(At("Loose"), Vector3{0.1f, 0.5f, 8} + kOffset);
    Hold(0.1f, 8, 0.5f);  // now its own top, at 1.0, is under the finger
    // The ray is slanted, so at height 1.0 it does not cross at the x and z it was aimed at on
    // 0.5; Crossing works out the point where it does.
    ExpectNear(At("Loose"), Crossing(0.1f, 8, 0.5f, 1.0f) + kOffset);
}

TEST_F(DragDropScene, TouchesWithoutAPointerEndInTheFirstFrameWithoutTouches) {
    // No pointer flag is set in this test, so the touch count alone has to begin and end the drag.
    Frame(false, false, false, Pixel(0, 0), 1, TouchPhase::Began);
    EXPECT_EQ(drag->SelectedObj(), world.Find("Loose"));
    Frame(false, false, false, Pixel(1, 0), 1, TouchPhase::Ended);  // still a touch: followed
    ExpectNear(At("Loose"), Vector3{1, 0, 0} + kOffset);
    EXPECT_EQ(Haptics(), 1u);
    // The count falls to 0 here, and that ends the drag; the Ended phase one frame earlier did
    // not.
    Frame(false, false, false, Pixel(1, 0), 0, TouchPhase::Ended);
    EXPECT_EQ(drag->SelectedObj(), nullptr);
    EXPECT_EQ(Haptics(), 1u);
    Idle();
    EXPECT_EQ(Haptics(), 0u);
}

TEST_F(DragDropScene, OnADesktopAHeldButtonIsOneDrag) {
    touchSupported = false;
    Down(3, 4);
    // Five moves of half a unit, from 3.5 to 5.5. Each is a held frame, and none may begin a
    // second drag or send a second pulse.
    for (int i = 1; i <= 5; ++i) Hold(3 + 0.5f * i, 4);
    ExpectNear(At("Part"), Vector3{5.5f, 0, 4} + kOffset);
    EXPECT_EQ(Haptics(), 1u);
    EXPECT_EQ(calls, (std::vector<std::string>{"Shelf started"}));
    Up();
    EXPECT_EQ(Haptics(), 1u);
    EXPECT_EQ(calls, (std::vector<std::string>{"Shelf started", "Shelf ended"}));
    Idle();
    EXPECT_EQ(Haptics(), 0u);
}

TEST_F(DragDropScene, ADestroyedSelectionIsLetGoAndANewPickUpWaitsForTheRelease) {
    Down(0, 0);
    // Takes the object away in the middle of its drag; the next frame has to notice this instead
    // of moving it.
    world.Destroy(*world.Find("Loose"));
    Hold(1, 1);
    EXPECT_EQ(drag->SelectedObj(), nullptr);
    Hold(-3, 4);  // over the cart, but the drag is not over yet
    // Still at its place from the scene, without the offset, so it was never picked up. After
    // losing its object the press stays used up, unlike one that has not held anything yet.
    ExpectNear(At("Cart"), Vector3{-3, 0, 4});
    Up();
    Down(-3, 4);
    EXPECT_EQ(drag->SelectedObj(), world.Find("Cart"));
}

TEST_F(DragDropScene, WithoutAMainCameraTheDragEndsAndItIsSaidOnceUntilACameraIsBack) {
    test_support::LogCapture log;
    const test_support::LogLine missing = test_support::Error(
        "DragDrop: the scene has no main camera to cast from; the drag is let go");
    Down(-3, 4);  // the cart
    Hold(-2, 3);
    EXPECT_EQ(Haptics(), 1u);
    // Switches off the object the camera sits on, which leaves the scene without a main camera.
    camera->GetGameObject().SetActive(false);
    Hold(0, 0);  // still pressed: nothing can be placed, so the drag ends now
    EXPECT_EQ(drag->SelectedObj(), nullptr);
    EXPECT_EQ(calls, (std::vector<std::string>{"Cart started", "scene Started", "Cart ended", "scene Ended"}));
    ExpectNear(At("Cart"), Vector3{-2, 0, 3} + kOffset, "left where it was");
    // More pressed frames, a release and a new press, all without a camera: none may end the drag
    // again or repeat the message.
    for (int i = 0; i < 5; ++i) Hold(0, 0);
    Up();
    Idle();
    Down(0, 0);
    EXPECT_EQ(drag->SelectedObj(), nullptr);
    EXPECT_EQ(calls.size(), 4u) << "ended once";
    // Letting go for want of a camera gives no release pulse; the one from the pick-up was taken
    // above.
    EXPECT_EQ(Haptics(), 0u);
    EXPECT_EQ(log.Take(), (std::vector<test_support::LogLine>{missing}));

    // With a camera again, dragging works, and a later loss is said again.
    Up();
    // A working camera also rearms the message, which is why the second loss is logged anew.
    camera->GetGameObject().SetActive(true);
    Down(0, 0);
    EXPECT_EQ(drag->SelectedObj(), world.Find("Loose"));
    camera->GetGameObject().SetActive(false);
    Hold(1, 1);
    Hold(1, 1);
    EXPECT_EQ(drag->SelectedObj(), nullptr);
    // Two held frames passed without a camera, yet there is one line, because the message comes
    // once per loss.
    EXPECT_EQ(log.Take(), (std::vector<test_support::LogLine>{missing}));
}

TEST(SceneEventCalls, AFunctionNoReceiverKnowsIsWarnedAboutOnce) {
    engine::World world;
    GameObject& target = world.CreateGameObject("Target");
    target.AddComponent<CallRecorder>();
    std::vector<std::string> calls;
    // Points the recorder at a local list, so the pointer has to be cleared again before this test
    // returns.
    g_calls = &calls;
    SceneEvent event;
    // A known function, an unknown one, and a call without a target, which is passed over with
    // neither a call nor a warning.
    event.calls = {{&target, "Started"}, {&target, "Jump"}, {nullptr, "Started"}};
    test_support::LogCapture log;
    event.Invoke();
    // The second round shows the difference: the known function runs again, while the unknown one
    // is not warned about again.
    event.Invoke();
    g_calls = nullptr;
    EXPECT_EQ(calls, (std::vector<std::string>{"scene Started", "scene Started"}));
    EXPECT_EQ(log.Take(), (std::vector<test_support::LogLine>{test_support::Warning(
                              "scene event call \"Jump\" on \"Target\": no receiver there knows this function")}));
}

}  // namespace
