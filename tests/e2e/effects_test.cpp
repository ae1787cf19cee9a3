// The shipped scene played headless by the computer player: every effect fires at its game event and
// nowhere else, and no particle buffer grows past the size it was made with.
#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/fx/fx.h"
#include "engine/physics/colliders.h"
#include "engine/runtime/runtime.h"
#include "game/autoplay/autoplay.h"
#include "game/autoplay/level_recorder.h"
#include "game/autoplay/scene_watch.h"
#include "game/basket/basket_ball_end_game.h"
#include "game/basket/succes_particle_handler.h"
#include "game/flow/game_manager.h"
#include "game/game_components.h"
#include "game/runner/stack_object.h"
#include "tests/engine/store/store_fixture.h"

namespace effects_e2e {
namespace {

using engine::ParticleSystem;
using engine::Vector3;

// Frame ages and counts in this test are reckoned in steps of 1/60 s; the shake limit in
// WatchShake is turned into frames with the same number.
constexpr float kFrame = 1.0f / 60.0f;
// A particle born in the last frame is at most 0.01667 s old and passes under 0.01677; one born a
// frame earlier is about 0.0333 s old and does not. The small margin absorbs float rounding.
constexpr float kBorn = kFrame + 1e-4f;  // the age of a particle born during the last frame

// Particles of `system` (its children too) born during the last frame, and the nearest of them to `to`.
struct Fresh {
    // With nothing fresh the count stays 0 and the distance infinite, so both the "enough
    // particles" and the "near enough" checks fail without a special case.
    int count = 0;
    float nearest = INFINITY;
};

// Adds to `fresh` instead of replacing it, so a parent system and its children end up in one count
// and one nearest distance. Particle positions are relative to the simulation origin, which has to
// be added before they can be compared with the world point `to`.
void AddFresh(const ParticleSystem& system, Vector3 to, Fresh& fresh) {
    const Vector3 origin = system.SimulationOrigin();
    for (const engine::Particle& p : system.Particles()) {
        if (p.age > kBorn) continue;
        ++fresh.count;
        fresh.nearest = std::min(fresh.nearest, Vector3::Distance(origin + p.position, to));
    }
}

// Looks at the system and its direct children only; deeper descendants are not searched. A null
// system gives the empty result.
Fresh FreshNear(const ParticleSystem* system, Vector3 to) {
    Fresh fresh;
    if (!system) return fresh;
    AddFresh(*system, to, fresh);
    for (const engine::Transform* child : system->GetTransform().Children())
        if (const ParticleSystem* s = child->GetGameObject().GetComponent<ParticleSystem>()) AddFresh(*s, to, fresh);
    return fresh;
}

// Counts particles of any age, unlike FreshNear, over the same parent and direct children. A null
// system counts as 0.
int LiveParticles(const ParticleSystem* system) {
    if (!system) return 0;
    int count = system->ParticleCount();
    for (const engine::Transform* child : system->GetTransform().Children())
        if (const ParticleSystem* s = child->GetGameObject().GetComponent<ParticleSystem>()) count += s->ParticleCount();
    return count;
}

// Sums the squared distance from the centre to the box, axis by axis, for a box aligned with the
// world axes. An axis on which the centre lies within the box adds 0. With radius 0.5 and the
// centre 0.4 outside on both x and y, the sum is 0.32 against 0.25: apart, though either axis
// alone (0.16) would touch. Exact contact counts as touching.
bool SphereTouchesBox(Vector3 centre, float radius, Vector3 boxCentre, Vector3 half) {
    float distance2 = 0;
    for (int axis = 0; axis < 3; ++axis) {
        const float c = axis == 0 ? centre.x : axis == 1 ? centre.y : centre.z;
        const float b = axis == 0 ? boxCentre.x : axis == 1 ? boxCentre.y : boxCentre.z;
        const float h = axis == 0 ? half.x : axis == 1 ? half.y : half.z;
        const float out = std::max(0.0f, std::fabs(c - b) - h);
        distance2 += out * out;
    }
    return distance2 <= radius * radius;
}

// A ball's state as of the previous observation. WatchBalls finds joins and knock-offs by
// comparing it with the present one.
struct BallSeen {
    engine::Ref<StackObject> ball;
    bool controlled = false;
    bool tagged = false;
    Vector3 position;
};

// Sums over the whole run, not reset when a scene starts. Most come in pairs, an event and the
// event with its effect, which the test expects to be equal; the rest count things that must not
// happen or show that enough was seen.
struct Totals {
    int joins = 0, joinsPopped = 0;
    int knocks = 0, knocksBurst = 0;
    int knocksShaken = 0;          // knock-offs after which the view shook
    int shakingFrames = 0, shakingFramesAfterNoKnock = 0, restingFramesOffset = 0;
    int baskets = 0, basketsSparked = 0, sparksBeforeAnyBasket = 0;
    int wins = 0, winsWithConfetti = 0, confettiBeforeWin = 0;
    int poolsGrown = 0, poolsOverfull = 0;
    int levelsEndedShaking = 0;
    int systems = 0;
};

// Watches the world before each frame, as the last frame left it.
class EffectsWatch {
public:
    explicit EffectsWatch(Totals& totals) : _t(totals) {}

    // A new scene first drops the old state, then nothing is watched until the level clock has
    // moved and Ready has looked up the new objects. WatchBalls has to come before WatchShake: it
    // records the frame of a knock-off, and a shake starting in that same frame would otherwise be
    // judged against an older knock and counted as having no cause.
    void Observe(engine::World& world) {
        if (_scene.NewScene(world)) Start(world);
        if (!_ready && world.TimeSinceLevelLoad() > 0) Ready(world);
        if (!_ready) return;
        ++_frame;
        WatchBalls();
        WatchShake();
        WatchBasket();
        WatchWin();
        WatchPools();
    }

private:
    void Start(engine::World&) {
        // The object pointers still belong to the old scene here; clearing this flag keeps the
        // Watch methods from using them until Ready replaces them.
        _ready = false;
        _balls.clear();
        _shots.clear();
        _pools.clear();
        // Far enough back that a shake before the level's first knock-off is counted as uncaused:
        // at frame 1 the gap is 1001 frames.
        _lastKnockFrame = -1000;
        _basketsThisLevel = 0;
        _pendingBaskets.clear();
        _wonAt = -1;
    }

    // The chosen layout is active from the scene's first frame.
    void Ready(engine::World& world) {
        _ready = true;
        _frame = 0;
        _score = nullptr;
        _joinPop = Find(world, "Runner/JoinPop");
        _knockOff = Find(world, "Effects/KnockOff");
        _confetti = Find(world, "MainCamera/WinConfetti");
        engine::GameObject* camera = world.FindByPath("MainCamera");
        _shake = camera ? camera->GetComponent<engine::CameraShake>() : nullptr;
        ASSERT_TRUE(_joinPop && _knockOff && _confetti && _shake) << "the shipped scene's effect objects";
        _sparks = nullptr;
        // Particle systems are gathered before the active check, so those on inactive objects are
        // watched for growth too. Balls and the score box are taken from active objects only,
        // which leaves out layouts that are not in play.
        for (const auto& object : world.Objects()) {
            if (object->IsDestroyed()) continue;
            if (ParticleSystem* system = object->GetComponent<ParticleSystem>()) {
                _pools.push_back({system, system->ParticleCapacity()});
                ++_t.systems;
            }
            if (!object->ActiveInHierarchy()) continue;
            if (StackObject* ball = object->GetComponent<StackObject>()) _balls.push_back({ball, false, false, {}});
            if (object->GetComponent<SuccesParticleHandler>()) {
                // The score box sits on the handler's own object, while its sparks are the
                // particle system on that object's first child.
                _score = object->GetComponent<engine::BoxCollider>();
                ASSERT_GT(object->GetTransform().ChildCount(), 0);
                _sparks = object->GetTransform().GetChild(0)->GetGameObject().GetComponent<ParticleSystem>();
            }
        }
        // Shot balls are kept even while inactive; WatchBasket treats such a ball as not touching
        // until it becomes active.
        for (const auto& object : world.Objects())
            if (!object->IsDestroyed() && object->GetComponent<BasketBallEndGame>()) _shots.push_back({object.get(), false});
        ASSERT_NE(_sparks, nullptr) << "the active level's score effect";
        // Without this, a ball already controlled at the start would differ from the default
        // `false` and be counted as a join in the first watched frame.
        for (BallSeen& seen : _balls) Remember(seen);
    }

    static ParticleSystem* Find(engine::World& world, const char* path) {
        engine::GameObject* object = world.FindByPath(path);
        return object ? object->GetComponent<ParticleSystem>() : nullptr;
    }

    // Called at the start and after each comparison. A ball that is gone leaves the record as it
    // was.
    static void Remember(BallSeen& seen) {
        const StackObject* ball = seen.ball.Get();
        if (!ball) return;
        seen.controlled = ball->IsControlled();
        seen.tagged = ball->GetGameObject().CompareTag("Ball");
        seen.position = ball->GetTransform().Position();
    }

    void WatchBalls() {
        for (BallSeen& seen : _balls) {
            const StackObject* ball = seen.ball.Get();
            // An inactive ball keeps its last record, so if it comes back it is compared with the
            // state it had before it was switched off.
            if (!ball || !ball->GetGameObject().ActiveInHierarchy()) continue;
            const bool controlled = ball->IsControlled();
            if (!seen.controlled && controlled) {  // joined the stack: a pop where it settles
                ++_t.joins;
                const engine::Transform* slot = ball->GetTransform().Parent();
                // The pop is looked for at the settling point, 3 units up in the parent's own
                // space, not at the ball's present position. A ball without a parent is measured
                // where it is.
                const Vector3 settle = slot ? slot->TransformPoint({0, 3, 0}) : ball->GetTransform().Position();
                const Fresh pop = FreshNear(_joinPop, settle);
                if (pop.count > 0 && pop.nearest < 1.0f) ++_t.joinsPopped;
            }
            // Losing control alone is not a knock-off: the ball must also have gone from the
            // "Ball" tag to "Untagged" since the last look and still be in the InGame state.
            const bool knocked = seen.controlled && seen.tagged && !controlled && ball->GetGameObject().CompareTag("Untagged") &&
                                 ball->StackObjectState() == StackObjectState::InGame;
            if (knocked) {  // fragments where it was
                ++_t.knocks;
                _lastKnockFrame = _frame;
                // The stored position is still last frame's, because Remember runs only at the end
                // of the loop. The count takes in all fragments born this frame, also those of
                // another ball knocked off at once, so the nearest distance is what ties the burst
                // to this ball.
                const Fresh burst = FreshNear(_knockOff, seen.position);
                if (burst.count >= 10 && burst.nearest < 1.5f) ++_t.knocksBurst;
                if (_shake->IsShaking() && _shake->Offset() != Vector3::Zero()) ++_t.knocksShaken;
            }
            Remember(seen);
        }
    }

    // The limit is about 18 frames for the shake plus 2 of slack. After a knock-off at frame 100,
    // shaking is accepted up to frame 120 and counted as uncaused from 121.
    void WatchShake() {
        if (!_shake->IsShaking()) {
            if (_shake->Offset() != Vector3::Zero()) ++_t.restingFramesOffset;
            return;
        }
        ++_t.shakingFrames;
        // A shake lasts 0.3 s from an obstacle hit, which knocks a ball off in the same step.
        if (_frame - _lastKnockFrame > static_cast<int>(0.3f / kFrame) + 2) ++_t.shakingFramesAfterNoKnock;
    }

    void WatchBasket() {
        const engine::Transform& box = _score->GetTransform();
        // Centre and size are taken without scale or rotation, so this matches a score box that
        // has neither.
        const Vector3 centre = box.Position() + _score->Center();
        const Vector3 half = _score->Size() * 0.5f;
        for (ShotSeen& shot : _shots) {
            const engine::GameObject* object = shot.object;
            bool touching = false;
            if (object->ActiveInHierarchy()) {
                const auto* sphere = object->GetComponent<engine::SphereCollider>();
                // Only the x scale is applied to the radius, which presumes a uniformly scaled
                // ball.
                const float radius = sphere->Radius() * object->GetTransform().LossyScale().x;
                touching = SphereTouchesBox(object->GetTransform().Position(), radius, centre, half);
            }
            // Counts the moment of entry, so a ball resting in the box scores once, and one that
            // leaves and enters again scores twice.
            if (touching && !shot.touching) {
                ++_t.baskets;
                ++_basketsThisLevel;
                _pendingBaskets.push_back(_frame);
            }
            shot.touching = touching;
        }
        // The trigger may see the touch a physics step apart from this check: a few frames of grace.
        const bool sparking = LiveParticles(_sparks) > 0;
        // The predicate also does the counting; it runs once per entry, and a sparked basket is
        // removed at once, so none counts twice. A touch at frame 200 can still find its sparks up
        // to frame 204, after which it is dropped uncounted and the totals no longer match.
        std::erase_if(_pendingBaskets, [&](int frame) {
            if (sparking) ++_t.basketsSparked;
            return sparking || _frame - frame > 3;
        });
        if (_basketsThisLevel == 0 && sparking) ++_t.sparksBeforeAnyBasket;
    }

    void WatchWin() {
        const GameManager* game = GameManager::Instance.Get();
        const bool won = game && game->GameState() == GameState::Won;
        const int confetti = LiveParticles(_confetti);
        if (!won) {
            if (confetti > 0) ++_t.confettiBeforeWin;
            return;
        }
        if (_wonAt < 0) {
            _wonAt = _frame;
            ++_t.wins;
        }
        // Tested for equality so that a level adds at most one, three frames after the win is
        // first seen.
        if (_frame - _wonAt == 3 && confetti >= 40 && !_confetti->OverUi()) ++_t.winsWithConfetti;
        // One second after the win, well past the 0.3 s of a shake begun before it.
        if (_frame - _wonAt == 60 && _shake->IsShaking()) ++_t.levelsEndedShaking;
    }

    void WatchPools() {
        for (const PoolSeen& pool : _pools) {
            const ParticleSystem* system = pool.system.Get();
            if (!system) continue;
            // Adds one for every frame in which the capacity differs from that recorded in Ready,
            // so the total is not a number of reallocations; only 0 is meaningful.
            if (system->ParticleCapacity() != pool.capacity) ++_t.poolsGrown;
            if (system->ParticleCount() > system->MaxParticles()) ++_t.poolsOverfull;
        }
    }

    struct ShotSeen {
        const engine::GameObject* object;  // shot balls live as long as the scene
        bool touching;
    };
    struct PoolSeen {
        engine::Ref<ParticleSystem> system;
        std::size_t capacity;
    };

    // Held by reference, so the totals must outlive the watch.
    Totals& _t;
    SceneWatch _scene;
    bool _ready = false;  // the pointers below are the current scene's, set at its first frame
    int _frame = 0;
    ParticleSystem* _joinPop = nullptr;
    ParticleSystem* _knockOff = nullptr;
    ParticleSystem* _confetti = nullptr;
    ParticleSystem* _sparks = nullptr;
    engine::CameraShake* _shake = nullptr;
    engine::BoxCollider* _score = nullptr;
    std::vector<BallSeen> _balls;
    std::vector<ShotSeen> _shots;
    std::vector<PoolSeen> _pools;
    int _lastKnockFrame = -1000;
    int _basketsThisLevel = 0;
    std::vector<int> _pendingBaskets;
    int _wonAt = -1;
};

TEST(ShippedEffects, EachEffectFiresAtItsEventAndNoParticleBufferGrows) {
    const test_support::TempDir dataDir;
    constexpr int kLevels = 4;  // the layouts after the first have obstacles a clumsy player hits
    Totals totals;
    EffectsWatch watch(totals);
    LevelRecorder recorder;
    Autoplay player({.skill = 0.2f, .seed = 5});

    engine::RuntimeOptions options;
    options.seed = 5;
    options.dataDir = dataDir.Path().string();
    options.maxSeconds = kLevels * 400;
    options.registerGame = [](engine::World&) { RegisterGameComponents(); };
    // Both observers look at the world before the player acts, so they see it as the last frame
    // left it.
    options.beforeFrame = [&](engine::World& world) {
        recorder.Observe(world);
        watch.Observe(world);
        player.BeforeFrame(world);
    };
    {
        engine::Runtime runtime(std::move(options));
        std::string error;
        ASSERT_TRUE(runtime.Start(error)) << error;
        // Step can also end the run before the fourth win; the check on the wins after the block
        // catches that.
        while (recorder.Wins() < kLevels && runtime.Step()) {
        }
        // These frames are needed by WatchWin, which judges the last level 3 and 60 frames after
        // its win.
        for (int i = 0; i < 90 && runtime.Step(); ++i) {  // the last win screen's first second and a half
        }
    }
    ASSERT_EQ(recorder.Wins(), kLevels);

    // The lower bounds here and below keep the equalities from passing as 0 == 0.
    EXPECT_GT(totals.joins, 20);
    EXPECT_EQ(totals.joinsPopped, totals.joins) << "a pop where every joining ball settles";
    EXPECT_GT(totals.knocks, 0) << "the run proved nothing about knock-offs";
    EXPECT_EQ(totals.knocksBurst, totals.knocks) << "fragments where every knocked-off ball was";
    EXPECT_GT(totals.knocksShaken, 0) << "an obstacle hit shakes the view";
    EXPECT_GT(totals.shakingFrames, 0);
    EXPECT_EQ(totals.shakingFramesAfterNoKnock, 0) << "the view shakes only right after a hit";
    EXPECT_EQ(totals.restingFramesOffset, 0) << "at rest the view is exactly where the camera is";
    EXPECT_EQ(totals.levelsEndedShaking, 0);
    EXPECT_GT(totals.baskets, 5);
    EXPECT_EQ(totals.basketsSparked, totals.baskets) << "sparks and the swish at every basket";
    EXPECT_EQ(totals.sparksBeforeAnyBasket, 0);
    EXPECT_EQ(totals.wins, kLevels);
    EXPECT_EQ(totals.winsWithConfetti, kLevels) << "confetti over the game, behind the win screen's card";
    EXPECT_EQ(totals.confettiBeforeWin, 0);
    // Summed over every scene watched, since Ready adds a scene's systems each time.
    EXPECT_GT(totals.systems, 100);
    EXPECT_EQ(totals.poolsGrown, 0) << "a particle buffer reallocated in play";
    EXPECT_EQ(totals.poolsOverfull, 0);
}

}  // namespace
}  // namespace effects_e2e
