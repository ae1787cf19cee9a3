// Every frame of every shipped layout, played through by the computer player on portrait screens: the
// runner's figure, the column's balls and the camera's near plane never cut into a prop, and no prop
// comes between the camera and the runner. A prop is anything drawn in the layout shown, apart from
// the balls in play (loose and stacked balls, rack balls) and what lies flat on the road (the road
// itself, lines, puddles, kerbs, the landing slots the runner lands on); the column's balls may touch
// the red blocks, since that is how they are lost.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "engine/anim/anim.h"
#include "engine/fx/fx.h"
#include "engine/graphics/graphics.h"
#include "engine/physics/camera.h"
#include "engine/render/animated_pose.h"
#include "engine/runtime/runtime.h"
#include "game/art/runner_figure.h"
#include "game/autoplay/autoplay.h"
#include "game/autoplay/level_recorder.h"
#include "game/autoplay/scene_watch.h"
#include "game/basket/basket_holder_slot.h"
#include "game/basket/player_view_controller.h"
#include "game/flow/game_manager.h"
#include "game/game_components.h"
#include "game/runner/stack_object.h"
#include "game/runner/stack_slot.h"  // ahead of the controller, whose inline helpers need it
#include "game/runner/stack_controller.h"
#include "tests/e2e/drawn_boxes.h"
#include "tests/engine/store/store_fixture.h"

namespace {

using engine::Vector3;

// Cuts shallower than this are touches, not passing through: a foot on a slot's top, a swinging hand
// brushing a block's edge (the boxes hold the round limbs with a little room to spare).
constexpr float kTouch = 0.03f;
// A prop whose top is no higher than this over the road is walked and rolled over.
constexpr float kFlat = 0.3f;
// Props farther than this from the runner, beyond their own size, are not looked at in a frame.
constexpr float kNear = 30;

struct Prop {
    engine::Ref<engine::MeshRenderer> mesh;
    std::string path;
    bool block = false;  // part of a red block the column's balls are knocked off by
    float reach = 0;     // how far its drawn parts lie from its origin, when the level began
};

struct Finding {
    int frames = 0;
    long first = 0, last = 0;
    float deepest = 0;  // of the cuts into it; a line of sight has no depth
};

bool Under(const engine::GameObject& object, const engine::GameObject& root) {
    for (const engine::Transform* t = &object.GetTransform(); t; t = t->Parent())
        if (&t->GetGameObject() == &root) return true;
    return false;
}

template <typename T>
bool InOrUnder(const engine::GameObject& object) {
    for (const engine::Transform* t = &object.GetTransform(); t; t = t->Parent())
        if (t->GetGameObject().GetComponent<T>()) return true;
    return false;
}

bool UnderTag(const engine::GameObject& object, const char* tag) {
    for (const engine::Transform* t = &object.GetTransform(); t; t = t->Parent())
        if (t->GetGameObject().CompareTag(tag)) return true;
    return false;
}

// Before each frame, what the last one drew.
class PropWatch {
public:
    void Observe(engine::World& world) {
        if (_scene.NewScene(world)) _props.clear(), _layout = -1;
        const GameManager* game = GameManager::Instance.Get();
        const PlayerViewController* player = PlayerViewController::Instance.Get();
        const engine::Camera* camera = engine::Camera::Main(world);
        if (!game || !player || !camera || game->LevelIndex() < 0) return;
        if (_layout < 0) ReadLayout(world, *game, *player);
        ++framesChecked;
        const engine::AnimatedOffsets* offsets = engine::AnimatedOffsetsOf(world);
        const long frame = static_cast<long>(world.FrameCount());

        _figure.clear();
        drawn::AppendFigureBoxes(offsets, player->GetGameObject(), _figure);
        const Vector3 runner = player->GetTransform().Position();
        // Drawn from where the hit shake puts the view.
        const Vector3 eye = camera->GetTransform().Position() + engine::CameraShake::OffsetOf(*camera);
        const float tanY = std::tan(engine::render::ShownFieldOfView(offsets, *camera) * 0.5f * 0.017453292f);
        const float tanX = tanY * camera->Aspect();
        const float nearReach = camera->NearClipPlane() * std::sqrt(1 + tanY * tanY + tanX * tanX);
        // The runner is seen while the lines to his head and his middle are clear.
        const engine::render::Mat4 body = engine::render::ShownModel(offsets, player->GetTransform());
        const Vector3 sights[] = {body.TransformPoint({0, kFigureHeight * 0.9f, 0}),
                                  body.TransformPoint({0, kFigureHeight * 0.5f, 0})};
        ColumnBalls(offsets);

        for (const Prop& prop : _props) {
            const engine::MeshRenderer* mesh = prop.mesh.Get();
            if (!mesh || !mesh->Enabled() || !mesh->GetGameObject().ActiveInHierarchy()) continue;
            const Vector3 at = mesh->GetTransform().Position();
            if ((at - runner).Magnitude() > prop.reach * 1.5f + kNear && (at - eye).Magnitude() > prop.reach * 1.5f + kNear)
                continue;
            _boxes.clear();
            drawn::AppendBoxes(offsets, *mesh, _boxes);
            for (const drawn::Box& box : _boxes) {
                if (const float d = drawn::Depth(box, eye, nearReach); d > 0) Note("the camera's near plane", prop, frame, d);
                for (const Vector3& sight : sights)
                    if (box.Crosses(eye, sight, kTouch)) Note("the view of the runner", prop, frame, 0);
                if (box.Top() <= _roadTop + kFlat) continue;
                for (const drawn::Box& part : _figure)
                    if (const float d = drawn::Depth(part, box); d > kTouch) Note("the runner", prop, frame, d);
                if (prop.block) continue;
                for (const auto& [centre, radius] : _balls)
                    if (const float d = drawn::Depth(box, centre, radius); d > kTouch) Note("a ball of the column", prop, frame, d);
            }
        }
    }

    std::string Report() const {
        std::ostringstream out;
        for (const auto& [key, finding] : findings) {
            out << "layout " << std::get<0>(key) + 1 << ": " << std::get<1>(key) << " passes through " << std::get<2>(key)
                << " in " << finding.frames << " frames (" << finding.first << " to " << finding.last << ")";
            if (finding.deepest > 0) out << ", " << finding.deepest << " deep at most";
            out << "\n";
        }
        return out.str();
    }

    // (layout index, what, prop)
    std::map<std::tuple<int, std::string, std::string>, Finding> findings;
    long framesChecked = 0;

private:
    void ReadLayout(engine::World& world, const GameManager& game, const PlayerViewController& player) {
        _layout = game.LevelIndex();
        _roadTop = player.GetTransform().Position().y;
        const engine::GameObject* root = game.Levels().at(static_cast<std::size_t>(_layout)).Get();
        if (!root) return;
        const engine::AnimatedOffsets* offsets = engine::AnimatedOffsetsOf(world);
        for (const auto& object : world.Objects()) {
            if (object->IsDestroyed() || !Under(*object, *root)) continue;
            auto* mesh = object->GetComponent<engine::MeshRenderer>();
            if (!mesh || InOrUnder<StackObject>(*object) || InOrUnder<BasketHolderSlot>(*object)) continue;
            Prop prop{mesh, object->Path(), UnderTag(*object, "Obstacle"), 0};
            _boxes.clear();
            drawn::AppendBoxes(offsets, *mesh, _boxes);
            const Vector3 at = object->GetTransform().Position();
            for (const drawn::Box& box : _boxes)
                prop.reach = std::max(prop.reach, (box.centre - at).Magnitude() + box.half[0] + box.half[1] + box.half[2]);
            _props.push_back(std::move(prop));
        }
    }

    // The drawn balls of the stack's slots, as spheres.
    void ColumnBalls(const engine::AnimatedOffsets* offsets) {
        _balls.clear();
        const StackController* stack = StackController::Instance.Get();
        if (!stack) return;
        for (const engine::Ref<StackSlot>& slot : stack->StackObjects()) {
            if (!slot) continue;
            for (const engine::Transform* child : slot->GetTransform().Children()) {
                const auto* ball = child->GetGameObject().GetComponent<StackObject>();
                if (!ball || ball->StackObjectState() != StackObjectState::InGame || !child->GetGameObject().ActiveInHierarchy())
                    continue;
                for (const engine::Transform* part : child->Children()) {
                    const auto* mesh = part->GetGameObject().GetComponent<engine::MeshRenderer>();
                    if (!mesh || !mesh->Enabled()) continue;
                    const engine::render::Mat4 shown = engine::render::ShownModel(offsets, *part);
                    const float radius = 0.5f * Vector3{shown.At(0, 0), shown.At(1, 0), shown.At(2, 0)}.Magnitude();
                    _balls.emplace_back(shown.TransformPoint({}), radius);
                }
            }
        }
    }

    void Note(const char* what, const Prop& prop, long frame, float depth) {
        Finding& f = findings[{_layout, what, prop.path}];
        f.deepest = std::max(f.deepest, depth);
        if (f.last == frame) return;
        if (f.frames == 0) f.first = frame;
        ++f.frames;
        f.last = frame;
    }

    SceneWatch _scene;
    int _layout = -1;
    float _roadTop = 0;
    std::vector<Prop> _props;
    std::vector<drawn::Box> _figure, _boxes;
    std::vector<std::pair<Vector3, float>> _balls;
};

constexpr int kCarelessLayouts = 10;
#if defined(__SANITIZE_ADDRESS__)
// The sanitizer build plays the six levels with roads of their own and the first that copy a frame in:
// fifty levels there take longer than the test's time limit.
constexpr int kMostLayouts = 8;
#else
constexpr int kMostLayouts = 1000;
#endif

struct PropPlay {
    engine::Vector2 screen;
    float skill;  // steers differently: a surer player chases more balls across the road
    std::uint32_t seed;
};

class NothingPassesThrough : public ::testing::TestWithParam<PropPlay> {};

TEST_P(NothingPassesThrough, RunnerColumnAndCameraStayClearOfEveryPropOnEveryLayout) {
    const test_support::TempDir dir;
    Autoplay player({.skill = GetParam().skill, .seed = GetParam().seed});
    LevelRecorder recorder;
    PropWatch watch;
    int layouts = 0;
    engine::RuntimeOptions options;
    options.dataDir = dir.Path().string();
    options.screenSize = GetParam().screen;
    options.maxSeconds = 3000;
    options.registerGame = [](engine::World&) { RegisterGameComponents(); };
    options.beforeFrame = [&](engine::World& world) {
        recorder.Observe(world);
        watch.Observe(world);
        if (const GameManager* game = GameManager::Instance.Get()) layouts = static_cast<int>(game->Levels().size());
        player.BeforeFrame(world);
    };
    engine::Runtime runtime(std::move(options));
    std::string error;
    ASSERT_TRUE(runtime.Start(error)) << error;
    // Each layout once: the saved level moves on with every win.
    while ((layouts == 0 || recorder.Wins() < std::min(layouts, kMostLayouts)) && runtime.Step()) {
    }
    ASSERT_GT(layouts, 0);
    // A careless player loses most first tries of the later levels and plays them again: in the time
    // it gets through the first ones, whose columns wander the most.
    const int played = std::min(GetParam().skill < 0.5f ? std::min(layouts, kCarelessLayouts) : layouts, kMostLayouts);
    EXPECT_GE(recorder.Wins(), played) << "every layout was played to its end";
    EXPECT_GT(watch.framesChecked, 60L * 40 * played);
    EXPECT_TRUE(watch.findings.empty()) << watch.Report();
}

INSTANTIATE_TEST_SUITE_P(PortraitScreens, NothingPassesThrough,
                         ::testing::Values(PropPlay{{540, 960}, 0.7f, 5}, PropPlay{{390, 844}, 0.7f, 5}, PropPlay{{390, 844}, 1.0f, 9},
                                           PropPlay{{540, 960}, 0.3f, 2}),
                         [](const ::testing::TestParamInfo<PropPlay>& info) {
                             return std::to_string(static_cast<int>(info.param.screen.x)) + "x" +
                                    std::to_string(static_cast<int>(info.param.screen.y)) + "_skill" +
                                    std::to_string(static_cast<int>(info.param.skill * 10));
                         });

}  // namespace
