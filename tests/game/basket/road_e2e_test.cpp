// The whole road of a level, played in the real engine from the level file: a scripted finger taps
// Start and steers the stack; balls are collected, knocked off and collected again, handed to the
// vacuum machine, ridden along the band into the rack, blown when the runner passes the destroyer,
// and the last one is lost in oil. Every frame the slots are compared with the frame before, so each
// change of the stack is seen as it happens.
#include <cmath>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/scene_loader.h"
#include "engine/store/preferences_store.h"
#include "game/basket/basket_holder.h"
#include "game/flow/game_manager.h"
#include "game/game_components.h"
#include "game/runner/oil_obstacle.h"
#include "game/runner/road_material_handler.h"
#include "game/runner/stack_controller.h"
#include "game/runner/stack_object.h"
#include "game/runner/stack_slot.h"
#include "tests/support/log_capture.h"
#include "tests/support/trace_capture.h"

namespace {

using engine::GameObject;
using engine::Vector3;

constexpr const char* kLevelFile = HOOPSTACK_SOURCE_DIR "/tests/game/basket/levels/road_level.json";
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kBallSlots = 9;  // slots 1..9 ahead of the lead slot
constexpr float kObstacleZ = 24;
constexpr float kMachineReach = 0.15f + 0.5f;  // half the machine's depth plus a ball's radius
constexpr int kRackCap = 6;                    // MaxTotalBallCount of the level's rack
constexpr int kRackPlaces = 5;

// Counts the physics steps the runner spends inside the oil after entering it.
class OilStayCounter final : public engine::Component {
public:
    int stays = 0;

protected:
    void OnTriggerStay(engine::Collider& other) override {
        if (other.GetGameObject().GetComponent<OilObstacle>()) ++stays;
    }
};

enum class Change { PickedUp, KnockedOff, ToMachine, Blown };

struct StackChange {
    Change kind;
    std::string ball;
    int slot = 0;
    float time = 0;
    Vector3 position;  // the ball's world position in the frame before it left, or after it joined
};

class RoadLevel : public ::testing::TestWithParam<std::uint32_t> {
protected:
    RoadLevel() {
        engine::SetPreferences(engine::OpenMemoryStore());
        engine::InstallEngine(_world);
        RegisterGameComponents();
    }
    ~RoadLevel() override { engine::SetPreferences(nullptr); }

    // The level file through the real loader; `removeSingle` false swaps in the other obstacle rule.
    void LoadLevel(std::uint32_t seed, bool removeSingle = true) {
        _world.Random().Seed(seed);
        engine::SceneLoadResult loaded;
        if (removeSingle) {
            loaded = engine::LoadSceneFile(_world, kLevelFile);
        } else {
            std::ifstream file(kLevelFile);
            nlohmann::json level = nlohmann::json::parse(file);
            for (nlohmann::json& object : level["objects"])
                if (object["name"] == "Runner")
                    for (nlohmann::json& child : object["children"])
                        if (child["name"] == "Stack") child["components"][0]["_properties"]["RemoveSingle"] = false;
            loaded = engine::LoadSceneText(_world, level.dump(), "road_level.json");
        }
        ASSERT_TRUE(loaded.Ok()) << loaded.error;
        _oil = &Object("Runner").AddComponent<OilStayCounter>();
        _previous = Slots();
        _positions.resize(_previous.size());
        Frame();
    }
    // The finger taps Start in the middle of the screen, then rests low on the screen to steer.
    void TapStart() {
        Down(540, 960);
        Frame();
        Up();
        Frame();
        ASSERT_EQ(GameManager::Instance->GameState(), GameState::Playing);
        Down(540, 300);
    }

    // ---- the finger, filled into the input the way the headless platform does with touch on
    void Down(float x, float y) {
        _held = _pressed = true;
        _finger = {x, y};
    }
    void Up() {
        _held = false;
        _released = true;
    }
    void ApplyFinger() {
        engine::InputState& input = _world.Input();
        input.pointerDown = _pressed;
        input.pointerUp = _released;
        input.pointerHeld = _held;
        input.pointerPosition = _finger;
        input.touchSupported = true;
        input.touchCount = _pressed || _released || _held ? 1 : 0;
        input.firstTouchPhase = _pressed    ? engine::TouchPhase::Began
                                : _released ? engine::TouchPhase::Ended
                                : _finger == _lastFinger ? engine::TouchPhase::Stationary
                                                         : engine::TouchPhase::Moved;
        input.firstTouchPosition = _finger;
        _pressed = _released = false;
        _lastFinger = _finger;
    }
    // One frame of dragging the lead slot towards world X `x`; any sideways pixel moves it at full speed.
    void SteerTowards(float x) {
        const float gap = x - LeadX();
        const float step = Controller().Properties().MovementSpeed * kFrame;
        if (std::abs(gap) > step * 0.5f) _finger.x += gap > 0 ? 1.0f : -1.0f;
    }

    void Frame() {
        ApplyFinger();
        _world.Frame(kFrame);
        _time += kFrame;
        Observe();
    }
    // Frames, steering towards `x`, until the runner has passed world Z `z`.
    void RunTo(float z, float x = 0) {
        while (RunnerZ() < z && _time < 120) {
            SteerTowards(x);
            Frame();
        }
    }

    // ---- the stack as the slots hold it
    std::vector<StackObject*> Slots() const {
        std::vector<StackObject*> balls;
        for (const auto& slot : Controller().StackObjects()) {
            engine::Transform& t = slot->GetTransform();
            balls.push_back(t.ChildCount() > 0 ? t.GetChild(0)->GetGameObject().GetComponent<StackObject>() : nullptr);
        }
        return balls;
    }
    int BallCount() const {
        int count = 0;
        for (std::size_t i = 1; i < _previous.size(); ++i) count += _previous[i] ? 1 : 0;
        return count;
    }

    // Sorts every slot change of the last frame; the balls of slots 1.. must stay an unbroken run.
    void Observe() {
        const std::vector<StackObject*> now = Slots();
        for (std::size_t i = 0; i < now.size(); ++i) {
            if (now[i] == _previous[i]) continue;
            if (StackObject* left = _previous[i]) {
                StackChange change{Change::KnockedOff, left->GetGameObject().Name(), static_cast<int>(i), _time,
                                   _positions[i]};
                if (left->StackObjectState() == StackObjectState::MoveToBand) change.kind = Change::ToMachine;
                else if (left->StackObjectState() == StackObjectState::BlowYourSelf) change.kind = Change::Blown;
                else if (left->GetGameObject().CompareTag("Untagged")) _flying.push_back(left);
                else ADD_FAILURE() << change.ball << " left slot " << i << " without a knock, a take or a blow";
                _changes.push_back(change);
            }
            if (StackObject* joined = now[i])
                _changes.push_back({Change::PickedUp, joined->GetGameObject().Name(), static_cast<int>(i), _time,
                                    joined->GetTransform().Position()});
        }
        bool gap = false;
        for (std::size_t i = 1; i < now.size(); ++i) {
            if (!now[i]) gap = true;
            else if (gap && _brokenRun.empty())
                _brokenRun = "slot " + std::to_string(i) + " filled above an empty slot at t=" + std::to_string(_time);
        }
        for (StackObject* ball : _flying)
            if (ball->GetGameObject().CompareTag("Ball") && !Landed(ball))
                _landings.push_back({ball, ball->GetTransform().Position()});
        _previous = now;
        _positions.resize(now.size());
        for (std::size_t i = 0; i < now.size(); ++i)
            if (now[i]) _positions[i] = now[i]->GetTransform().Position();
    }
    bool Landed(const StackObject* ball) const {
        for (const auto& landing : _landings)
            if (landing.first == ball) return true;
        return false;
    }
    const Vector3* LandingOf(std::string_view name) const {
        for (const auto& landing : _landings)
            if (landing.first->GetGameObject().Name() == name) return &landing.second;
        return nullptr;
    }
    // The changes of one kind since index `from`, as ball names with their slots.
    std::vector<std::string> Names(Change kind, std::size_t from = 0) const {
        std::vector<std::string> names;
        for (std::size_t i = from; i < _changes.size(); ++i)
            if (_changes[i].kind == kind) names.push_back(_changes[i].ball + "@" + std::to_string(_changes[i].slot));
        return names;
    }
    int AnimTriggers(std::string_view object, std::string_view name) const {
        int count = 0;
        std::istringstream lines(_trace.text);
        for (std::string line; std::getline(lines, line);) {
            const nlohmann::json event = nlohmann::json::parse(line);
            if (event.at("event") != "anim_trigger") continue;
            if (event.at("object") == object && event.at("name") == name) ++count;
        }
        return count;
    }

    GameObject& Object(std::string_view path) const {
        GameObject* object = _world.FindByPath(path);
        EXPECT_NE(object, nullptr) << path;
        return *object;
    }
    // By name: a ball moves between the level, the slots and the scene root.
    StackObject& Ball(std::string_view name) const {
        GameObject* ball = _world.Find(name);
        EXPECT_NE(ball, nullptr) << name;
        return *ball->GetComponent<StackObject>();
    }
    StackController& Controller() const { return *StackController::Instance; }
    float RunnerZ() const { return Object("Runner").GetTransform().Position().z; }
    float LeadX() const { return Controller().StackObjects()[0]->GetTransform().Position().x; }

    test_support::LogCapture _log;  // animators without a controller warn about their triggers
    engine::World _world;
    test_support::TraceCapture _trace;
    OilStayCounter* _oil = nullptr;
    float _time = 0;
    bool _held = false, _pressed = false, _released = false;
    engine::Vector2 _finger, _lastFinger;

    std::vector<StackObject*> _previous;
    std::vector<Vector3> _positions;
    std::vector<StackChange> _changes;
    std::vector<StackObject*> _flying;  // knocked off at some point
    std::vector<std::pair<StackObject*, Vector3>> _landings;
    std::string _brokenRun;
};

// The seed decides where knocked-off balls land, and so where the finger has to go for them.
TEST_P(RoadLevel, OneRunCarriesBallsFromTheRoadThroughTheMachineIntoTheRack) {
    LoadLevel(GetParam());
    EXPECT_EQ(GameManager::Instance->GameState(), GameState::Null);
    TapStart();
    const Vector3 cameraOffset =
        Object("Camera").GetTransform().Position() - Object("Runner").GetTransform().Position();

    // Three loose balls in a row join the first free slots in turn.
    RunTo(kObstacleZ - 12);
    EXPECT_EQ(Names(Change::PickedUp), (std::vector<std::string>{"Loose0@1", "Loose1@2", "Loose2@3"}));

    // The top ball meets the obstacle first and flies off; the finger then dodges the obstacle.
    std::size_t mark = _changes.size();
    while (Names(Change::KnockedOff, mark).empty() && RunnerZ() < kObstacleZ) Frame();
    ASSERT_EQ(Names(Change::KnockedOff, mark), (std::vector<std::string>{"Loose2@3"}));
    const StackChange knock = _changes.back();
    RunTo(kObstacleZ - 1.5f, -3);  // until slot 1 is past the obstacle
    EXPECT_EQ(Names(Change::KnockedOff, mark).size(), 1u) << "one contact with RemoveSingle costs one ball";

    // It lands 10 to 14 units ahead of where it was knocked off, collectable again; the finger goes
    // to it and the stack takes it back into the first free slot.
    StackObject& knocked = Ball("Loose2");
    while (!Landed(&knocked) && _time < 60) {
        SteerTowards(knocked.GetTransform().Position().x);
        Frame();
    }
    ASSERT_TRUE(Landed(&knocked));
    const Vector3 landing = _landings.back().second;
    EXPECT_GE(landing.z - knock.position.z, 10 - 0.2f);
    EXPECT_LE(landing.z - knock.position.z, 14 + 0.2f);
    EXPECT_EQ(landing.y, 3);
    EXPECT_TRUE(knocked.GetGameObject().GetComponent<engine::SphereCollider>()->Enabled());
    mark = _changes.size();
    while (Names(Change::PickedUp, mark).empty() && RunnerZ() < 45) {
        SteerTowards(knocked.GetTransform().Position().x);
        Frame();
    }
    EXPECT_EQ(Names(Change::PickedUp, mark), (std::vector<std::string>{"Loose2@3"}));

    // Four more, seven in all, and one more makes eight, a slot short of full: a full column has no
    // top ball to hand over. The finger holds the column beside the machine and swings it in when the
    // ball below the top is level with the machine, so that a lower ball touches first; the machine
    // still takes the top ball, and every lower ball passing through after it takes the next top.
    mark = _changes.size();
    RunTo(90);
    EXPECT_EQ(Names(Change::PickedUp, mark),
              (std::vector<std::string>{"Loose3@4", "Loose4@5", "Loose5@6", "Loose6@7", "Loose7@8"}));
    RunTo(96, -3);
    const int top = BallCount();
    ASSERT_EQ(top, kBallSlots - 1);
    const float machineZ = Object("Level/Machine").GetTransform().Position().z;
    while (_previous[static_cast<std::size_t>(top - 1)]->GetTransform().Position().z < machineZ - 0.3f) {
        SteerTowards(-3);
        Frame();
    }
    mark = _changes.size();
    RunTo(118);
    const std::vector<std::string> taken = Names(Change::ToMachine, mark);
    std::vector<std::string> topsFirst;
    for (int slot = top; slot >= 2; --slot) topsFirst.push_back(std::to_string(slot));
    std::vector<std::string> takenSlots;
    for (const std::string& name : taken) takenSlots.push_back(name.substr(name.find('@') + 1));
    EXPECT_EQ(takenSlots, topsFirst);
    for (std::size_t i = mark; i < _changes.size(); ++i) {
        if (_changes[i].kind != Change::ToMachine) continue;
        EXPECT_GT(std::abs(_changes[i].position.z - machineZ), kMachineReach) << "the first top ball was out of reach";
        break;
    }
    for (std::size_t i = mark + 1; i < _changes.size(); ++i) {
        if (_changes[i].kind != Change::ToMachine || _changes[i - 1].kind != Change::ToMachine) continue;
        EXPECT_GT(_changes[i].time, _changes[i - 1].time) << "one ball per contact";
    }
    EXPECT_EQ(BallCount(), 1);  // slot 1's ball touched the machine last, when slot 2 held the top
    const int arrivals = static_cast<int>(taken.size());
    EXPECT_EQ(AnimTriggers("Machine", "TakeBall"), arrivals);
    ASSERT_NE(_previous[0], nullptr);
    EXPECT_EQ(_previous[0]->GetGameObject().Name(), "LeadBall");

    // Three fresh balls after the machine; by the time the runner nears the destroyer every taken
    // ball has ridden the band into the rack.
    mark = _changes.size();
    RunTo(138);
    EXPECT_EQ(Names(Change::PickedUp, mark), (std::vector<std::string>{"Loose8@2", "Loose9@3", "Loose10@4"}));
    EXPECT_EQ(AnimTriggers("Visual", "OnBand"), arrivals);
    for (std::size_t i = 0; i < _changes.size(); ++i) {
        if (_changes[i].kind != Change::ToMachine) continue;
        GameObject* ball = _world.Find(_changes[i].ball);
        ASSERT_NE(ball, nullptr);
        EXPECT_EQ(ball->GetComponent<StackObject>()->StackObjectState(), StackObjectState::Done) << _changes[i].ball;
        EXPECT_FALSE(ball->ActiveSelf()) << _changes[i].ball;
    }
    const BasketHolder& rack = *Object("Level/Carrier/Rack").GetComponent<BasketHolder>();
    ASSERT_GT(arrivals, kRackCap) << "the level must bring more balls than the rack counts";
    EXPECT_EQ(rack.CurrentBallCount(), kRackCap);
    EXPECT_TRUE(rack.IsAllSlotFilled());
    for (int i = 0; i < kRackPlaces; ++i)
        EXPECT_EQ(Object("Level/Carrier/Rack/Place" + std::to_string(i)).GetTransform().ChildCount(), 1) << i;
    const std::string keptBall = _previous[1]->GetGameObject().Name();

    // The destroyer: the machine shrinks away and the stack's balls blow from the top, 0.15 s apart;
    // the lead slot keeps its ball.
    mark = _changes.size();
    RunTo(141);
    const float passed = _time;
    while (_time < passed + 1) Frame();
    std::vector<StackChange> blown;
    for (std::size_t i = mark; i < _changes.size(); ++i)
        if (_changes[i].kind == Change::Blown) blown.push_back(_changes[i]);
    EXPECT_EQ(Names(Change::Blown, mark),
              (std::vector<std::string>{"Loose10@4", "Loose9@3", "Loose8@2", keptBall + "@1"}));
    for (std::size_t i = 1; i < blown.size(); ++i)
        EXPECT_NEAR(blown[i].time - blown[i - 1].time, 0.15f, kFrame + 1e-4f) << blown[i].ball;
    for (const StackChange& ball : blown) EXPECT_FALSE(Ball(ball.ball).GetGameObject().ActiveSelf()) << ball.ball;
    GameObject& machine = Object("Level/Machine");
    EXPECT_EQ(machine.GetTransform().LocalScale(), Vector3::Zero());
    EXPECT_TRUE(machine.ActiveSelf());
    EXPECT_FALSE(Object("Level/Machine/Fx").ActiveSelf());
    EXPECT_FALSE(machine.GetComponent<engine::Animator>()->Enabled());
    ASSERT_NE(_previous[0], nullptr);
    EXPECT_EQ(_previous[0]->GetGameObject().Name(), "LeadBall");
    EXPECT_TRUE(_previous[0]->GetGameObject().ActiveSelf());

    // The oil beyond trips the runner and costs one top ball per physics step inside: with slots 1 and
    // up empty that is the lead slot's ball, and the later steps find nothing more.
    RunTo(158);
    mark = _changes.size();
    RunTo(163);
    EXPECT_EQ(AnimTriggers("Player", "Fall_IN"), 1);
    EXPECT_GT(_oil->stays, 1);
    EXPECT_EQ(Names(Change::KnockedOff, mark), (std::vector<std::string>{"LeadBall@0"}));
    while (!Landed(&Ball("LeadBall")) && _time < 120) Frame();
    EXPECT_TRUE(Ball("LeadBall").GetGameObject().CompareTag("Ball"));  // collectable now

    // Every knocked-off ball, at the obstacle or in the oil, landed 10 to 14 units ahead.
    for (const StackChange& knock : _changes) {
        if (knock.kind != Change::KnockedOff) continue;
        const Vector3* landed = LandingOf(knock.ball);
        ASSERT_NE(landed, nullptr) << knock.ball;
        EXPECT_GE(landed->z - knock.position.z, 10 - 0.2f) << knock.ball;
        EXPECT_LE(landed->z - knock.position.z, 14 + 0.2f) << knock.ball;
    }
    // The scenery kept up: the camera at its offset, the road scrolling.
    EXPECT_EQ(Object("Camera").GetTransform().Position() - Object("Runner").GetTransform().Position(), cameraOffset);
    EXPECT_LT(Object("Level/Road").GetComponent<Ortelune::RoadMaterialHandler>()->CurrentOffset().y, 0);

    EXPECT_EQ(_brokenRun, "");
    EXPECT_EQ(GameManager::Instance->GameState(), GameState::Playing);  // losing balls never ends the level
}

INSTANTIATE_TEST_SUITE_P(Seeds, RoadLevel, ::testing::Values(1u, 12u, 19u));

// With RemoveSingle off, a contact costs every ball from the top down to the ball that touched, and
// the oil counts as a contact on slot 1: with slots 1 and up empty it takes nothing, not even the
// lead slot's ball.
TEST_F(RoadLevel, WithoutRemoveSingleTheOilSparesTheLeadBall) {
    LoadLevel(1, false);
    TapStart();
    RunTo(158);
    ASSERT_EQ(BallCount(), 0);
    const std::size_t mark = _changes.size();
    RunTo(163);
    EXPECT_EQ(AnimTriggers("Player", "Fall_IN"), 1);
    EXPECT_GT(_oil->stays, 1);
    EXPECT_EQ(Names(Change::KnockedOff, mark), std::vector<std::string>{});
    ASSERT_NE(_previous[0], nullptr);
    EXPECT_EQ(_previous[0]->GetGameObject().Name(), "LeadBall");
    EXPECT_EQ(_brokenRun, "");
}

}  // namespace
