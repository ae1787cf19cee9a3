#include "game/levels/level_generator.h"

#include <algorithm>
#include <string>

#include "engine/core/fields.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/colliders.h"
#include "engine/routine/routine.h"
#include "engine/routine/routine_system.h"
#include "engine/tween/tween_system.h"
#include "game/flow/daily_level.h"
#include "game/runner/bounce_object.h"

namespace {

constexpr float kSwingSpeed = 1.6f;  // radians per second: a swing takes about four seconds
// Tweens a level may run at once: every ball of a full column knocked off and flying while others hop
// in and swell, and the rack's and the shots' own. Made at load, so that no hazard's burst grows the
// pool in play.
constexpr std::size_t kTweensInPlay = 128;
// Routines likewise: a scale wave for each of a burst of joining balls, the machine's, the rack's and
// the finale's.
constexpr std::size_t kRoutinesInPlay = 48;
constexpr std::size_t kLargestGameRoutineFrame = 512;  // bytes; the game's routines keep few locals

}  // namespace

void LevelGenerator::Reflect(engine::Fields<LevelGenerator>& fields) {
    fields.Add("_level", &LevelGenerator::_level, {1, 1000000});
    fields.Add("_daily", &LevelGenerator::_daily);
    fields.Add("_difficulty", &LevelGenerator::_difficulty, {0.0f, 1.0f});
    fields.Add("_runStart", &LevelGenerator::_runStart);
    fields.Add("_runEnd", &LevelGenerator::_runEnd);
    fields.Add("_laneX", &LevelGenerator::_laneX, {0.0f, 100.0f});
    fields.Add("_roadHalfWidth", &LevelGenerator::_roadHalfWidth, {0.0f, 100.0f});
    fields.Add("_frame", &LevelGenerator::_frame);
    fields.Add("_ball", &LevelGenerator::_ball);
    fields.Add("_block", &LevelGenerator::_block);
    fields.Add("_oil", &LevelGenerator::_oil);
}

LevelShape LevelGenerator::Shape() const {
    LevelShape shape{.level = _level, .difficulty = _difficulty, .runStart = _runStart, .runEnd = _runEnd,
                     .laneX = _laneX, .roadHalfWidth = _roadHalfWidth};
    if (_daily) shape.seed = DailyLevel::Seed(DailyLevel::Requested(GetWorld()).value_or(GetWorld().Today()));
    return shape;
}

engine::GameObject& LevelGenerator::Place(const engine::GameObject& part, float x, float z) {
    const engine::Vector3 at(x, part.GetTransform().Position().y, z);
    engine::GameObject& copy = GetWorld().Instantiate(part, at, part.GetTransform().Rotation());
    copy.GetTransform().SetParent(&GetTransform(), true);
    ++_partsBuilt;
    return copy;
}

// The block's volume spans the whole of it; its drawn body leaves a slit where it crosses the
// runner's lane, so the runner is seen to walk through, as it does.
void LevelGenerator::PlaceBlock(const PlannedBlock& block) {
    const float centre = (block.minX + block.maxX) / 2, width = block.maxX - block.minX;
    engine::GameObject& copy = Place(*_block, centre, block.z);
    if (auto* box = copy.GetComponent<engine::BoxCollider>()) {
        const engine::Vector3 size = box->Size();
        box->Size({width, size.y, size.z});
    }
    engine::Transform& t = copy.GetTransform();
    engine::GameObject* bodies[2] = {t.ChildCount() > 0 ? &t.GetChild(0)->GetGameObject() : nullptr,
                                     t.ChildCount() > 1 ? &t.GetChild(1)->GetGameObject() : nullptr};
    auto shape = [&](engine::GameObject* body, float from, float to) {
        if (!body) return;
        engine::Transform& b = body->GetTransform();
        const engine::Vector3 scale = b.LocalScale();
        b.LocalScale({to - from, scale.y, scale.z});
        b.LocalPosition({(from + to) / 2 - centre, b.LocalPosition().y, b.LocalPosition().z});
    };
    const bool split = block.swing == 0 && block.minX < -kRunnerLane && block.maxX > kRunnerLane;
    if (split) {
        shape(bodies[0], block.minX, -kRunnerLane);
        shape(bodies[1], kRunnerLane, block.maxX);
    } else {
        shape(bodies[0], block.minX, block.maxX);
        if (bodies[1]) bodies[1]->SetActive(false);
    }
    if (block.swing > 0) {
        auto& swing = copy.AddComponent<BounceObject>();
        swing.MoveVector = {1, 0, 0};
        swing.MoveRange = block.swing;
        swing.MoveSpeed = kSwingSpeed;
    }
}

void LevelGenerator::PlaceOil(const PlannedOil& oil) {
    engine::GameObject& copy = Place(*_oil, 0, oil.z);
    if (auto* box = copy.GetComponent<engine::BoxCollider>()) {
        const engine::Vector3 size = box->Size();
        box->Size({oil.width, size.y, oil.depth});
    }
    engine::Transform& t = copy.GetTransform();
    if (t.ChildCount() > 0) {
        engine::Transform& puddle = *t.GetChild(0);
        const engine::Vector3 scale = puddle.LocalScale();
        puddle.LocalScale({oil.width - 0.4f, scale.y, std::max(scale.z, oil.depth + 1)});
    }
}

void LevelGenerator::Awake() {
    if (_partsBuilt > 0) return;
    engine::Tweens(GetWorld()).Reserve(kTweensInPlay);
    engine::Routines(GetWorld()).Reserve(kRoutinesInPlay);
    engine::ReserveRoutineFrames(kRoutinesInPlay, kLargestGameRoutineFrame);
    if (engine::GameObject* frame = _frame.Get()) {
        engine::GameObject& copy = GetWorld().Instantiate(*frame);
        copy.GetTransform().SetParent(&GetTransform(), true);
        ++_partsBuilt;
    }
    const engine::GameObject* ball = _ball.Get();
    const engine::GameObject* block = _block.Get();
    const engine::GameObject* oil = _oil.Get();
    if (!ball || !block || !oil) {
        engine::LogError("LevelGenerator on " + GetGameObject().Path() +
                         ": _ball, _block and _oil must name part templates; the road stays empty");
        return;
    }
    const LevelPlan plan = PlanLevel(Shape());
    for (const PlannedBall& b : plan.balls) Place(*ball, b.x, b.z);
    for (const PlannedBlock& b : plan.blocks) PlaceBlock(b);
    for (const PlannedOil& o : plan.oils) PlaceOil(o);
}
