/*
 * Runs the game in the engine's loop and fills one LevelSeen for each level play that ended. Play
 * hooks a callback in before each frame: a LevelRecorder and a LevelWatch first look at what the
 * last frame left behind, then the computer player or a tapping finger sets the input for the next
 * one. LevelWatch finds throws, phase ends and empty hands by comparing the world with what it
 * remembered from the frame before, so it has to see the frames in order. Once the runtime is
 * gone, the unfinished play is cut off, level numbers are copied from the recorder and falls are
 * counted from the trace.
 */
#include "tests/e2e/shipped_play.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/graphics/graphics.h"
#include "engine/physics/rigidbody.h"
#include "engine/runtime/runtime.h"
#include "game/art/runner_figure.h"
#include "game/autoplay/autoplay.h"
#include "game/autoplay/finger.h"
#include "game/autoplay/level_recorder.h"
#include "game/autoplay/scene_watch.h"
#include "game/basket/basket_ball_end_game.h"
#include "game/basket/basket_holder.h"
#include "game/basket/basket_holder_ball_pool.h"
#include "game/basket/player_view_controller.h"
#include "game/game_components.h"
#include "game/runner/oil_obstacle.h"
#include "game/runner/stack_object.h"

namespace shipped {
namespace {

// The figure the renderer draws for the character: 1.8 tall on its origin, limbs within 0.4 of its
// middle (game/art/runner_figure.h), a ball in its hands included.
constexpr float kFigureHalfWidth = 0.4f;
constexpr float kFigureHalfDepth = 0.3f;
constexpr float kFigureHeight = 1.8f;

// An axis-aligned box in world space. The comparisons are strict, so boxes that only share a face
// do not overlap: a figure whose feet are at y 0 is not inside a block whose top is at y 0.
struct Box {
    engine::Vector3 min, max;
    bool Overlaps(const Box& o) const {
        return min.x < o.max.x && o.min.x < max.x && min.y < o.max.y && o.min.y < max.y && min.z < o.max.z && o.min.z < max.z;
    }
};

// Takes half sizes: centre 2 with half 0.5 spans 1.5 to 2.5 on that axis.
Box Around(engine::Vector3 centre, engine::Vector3 half) { return {centre - half, centre + half}; }

// What is remembered of one shot ball between frames: whether the last frame left it active, and
// whether it was already thrown in this level play.
struct ShotBallState {
    bool active = false;
    bool thrownBefore = false;
};

// Watches one level play at a time, before each frame, the way the frame left it.
class LevelWatch {
public:
    // Keeps a reference, so the vector must outlive the watch and must not be resized while frames
    // are still being observed.
    explicit LevelWatch(std::vector<LevelSeen>& levels) : _levels(levels) {}

    void Observe(engine::World& world) {
        // Has to come before the reference below is taken: StartLevel appends to the vector, which
        // may move its entries. It also has to run on the very first call, since back() needs an
        // entry.
        if (_scene.NewScene(world)) StartLevel();
        LevelSeen& seen = _levels.back();
        const float now = world.TimeSinceLevelLoad();
        // The game manager shows the chosen layout in the scene's first frame.
        if (!_layoutRead && now > 0) ReadLayout(world);
        const PlayerViewController* player = PlayerViewController::Instance.Get();
        const bool phaseOn = player && player->IsBasketStateStarted();

        if (const BasketHolder* rack = _rack.Get()) {
            seen.rackCapacity = rack->Properties().MaxTotalBallCount;
            for (const auto& place : rack->Properties().BasketHolderSlots)
                if (place) seen.mostBallsInAPlace = std::max(seen.mostBallsInAPlace, place->GetTransform().ChildCount());
            // True for one frame only, the first one seen after the phase went off. StartLevel
            // clears the flag, so a phase cut short by a new scene is not counted as ended.
            if (_phaseWasOn && !phaseOn) {
                ++seen.shootingPhases;
                for (const auto& place : rack->Properties().BasketHolderSlots)
                    if (place) seen.leftInRack += place->GetTransform().ChildCount();
                // Counted afresh at a phase end, while leftInRack adds up over the phases of a
                // play.
                seen.racked = 0;
                for (const engine::Ref<StackObject>& ball : _stackBalls)
                    if (ball && ball->StackObjectState() == StackObjectState::Done) ++seen.racked;
            }
        }
        if (const BasketHolderBallPool* pool = BasketHolderBallPool::Instance.Get()) seen.rackCopies = pool->CopiesMade();

        ObserveBlocks(player, seen);
        ObserveHand(player, phaseOn, now, seen);
        ObserveDrawn(world, player, phaseOn, seen);
        // Updated last, because the phase-end check and ObserveDrawn both need the value of the
        // frame before.
        _phaseWasOn = phaseOn;
    }

private:
    void StartLevel() {
        _levels.emplace_back();
        _layoutRead = false;
        _rack = {};
        _stackBalls.clear();
        _blocks.clear();
        _shotBalls.clear();
        _phaseWasOn = false;
        _emptyHandSince = -1;
    }

    // Runs once per scene and skips inactive objects, so only the layout in use is counted.
    // Objects that are created later are not picked up. The handles are tested before use because
    // a ball or block may be destroyed during the play.
    void ReadLayout(engine::World& world) {
        _layoutRead = true;
        for (const auto& object : world.Objects()) {
            if (object->IsDestroyed() || !object->ActiveInHierarchy()) continue;
            if (object->GetComponent<OilObstacle>()) ++_levels.back().oilPatches;
            if (BasketHolder* rack = object->GetComponent<BasketHolder>()) _rack = rack;
            if (StackObject* ball = object->GetComponent<StackObject>()) _stackBalls.emplace_back(ball);
            if (object->CompareTag("Obstacle"))
                for (engine::Transform* child : object->GetTransform().Children())
                    if (child->GetGameObject().GetComponent<engine::MeshRenderer>()) _blocks.emplace_back(&child->GetGameObject());
        }
    }

    // Blocks are unit boxes under their scale, unturned.
    void ObserveBlocks(const PlayerViewController* player, LevelSeen& seen) {
        if (!player) return;
        const engine::Vector3 feet = player->GetTransform().Position();
        const Box figure{feet - engine::Vector3{kFigureHalfWidth, 0, kFigureHalfDepth},
                         feet + engine::Vector3{kFigureHalfWidth, kFigureHeight, kFigureHalfDepth}};
        // Starts as the figure's own box, so with no ball showing the second overlap test merely
        // repeats the first.
        Box hand = figure;
        const engine::MeshRenderer* handBall = player->Properties().PlayerBallMeshRenderer.Get();
        if (handBall && handBall->Enabled()) {
            // Where the renderer draws it: in the figure's hands.
            const float radius = 0.5f * handBall->GetTransform().LossyScale().x;
            const engine::Transform& body = player->GetTransform();
            const engine::Vector3 drawn = body.TransformPoint(HeldBallCentre(FigureFor(player->GetGameObject())));
            hand = Around(drawn, {radius, radius, radius});
        }
        for (const engine::Ref<engine::GameObject>& ref : _blocks) {
            const engine::GameObject* block = ref.Get();
            if (!block || !block->ActiveInHierarchy()) continue;
            const engine::Transform& t = block->GetTransform();
            const Box body = Around(t.Position(), t.LossyScale() * 0.5f);
            // A block touching both the figure and the ball is counted once for the frame.
            if (!body.Overlaps(figure) && !body.Overlaps(hand)) continue;
            ++seen.framesRunnerInBlock;
            seen.blockWalkedThrough = block->Path();
        }
    }

    // The hand counts as empty from the moment its ball is hidden until a ball shows in it again;
    // the wait after the phase's last throw, when the rack has nothing more to give, is not counted.
    void ObserveHand(const PlayerViewController* player, bool phaseOn, float now, LevelSeen& seen) {
        const engine::MeshRenderer* hand = player ? player->Properties().PlayerBallMeshRenderer.Get() : nullptr;
        // Leaving the phase drops a wait that is still open instead of recording it.
        if (!phaseOn || !hand) {
            _emptyHandSince = -1;
            return;
        }
        // Only the first hidden frame sets the start. A ball hidden at 12.0 s and showing again at
        // 12.4 s gives a wait of 0.4 s; -1 means no wait is running, which no level time can
        // equal.
        if (!hand->Enabled() && _emptyHandSince < 0) _emptyHandSince = now;
        if (hand->Enabled() && _emptyHandSince >= 0) {
            seen.longestEmptyHand = std::max(seen.longestEmptyHand, now - _emptyHandSince);
            _emptyHandSince = -1;
        }
    }

    // Makes one pass over the world for two purposes: the lowest enabled mesh, measured at its
    // object's origin, and the shot balls that were just thrown.
    void ObserveDrawn(engine::World& world, const PlayerViewController* player, bool phaseOn, LevelSeen& seen) {
        for (const auto& object : world.Objects()) {
            if (object->IsDestroyed()) continue;
            const bool active = object->ActiveInHierarchy();
            if (const engine::MeshRenderer* mesh = active ? object->GetComponent<engine::MeshRenderer>() : nullptr;
                mesh && mesh->Enabled()) {
                const float y = object->GetTransform().Position().y;
                if (y < seen.lowestDrawn) {
                    seen.lowestDrawn = y;
                    seen.lowestDrawnName = object->Path();
                }
            }
            // Looked up on inactive objects too: a ball must be seen going inactive before its
            // next activation can count as another throw.
            const BasketBallEndGame* shot = object->GetComponent<BasketBallEndGame>();
            if (!shot) continue;
            ShotBallState& state = _shotBalls[object.get()];
            // A throw is a ball going from inactive to active. A ball met for the first time
            // starts as inactive, so it counts as well. Accepting the previous frame's phase flag
            // keeps a throw made in the very frame that ended the phase.
            if (active && !state.active && (phaseOn || _phaseWasOn)) {
                ThrowSeen thrown;
                thrown.reused = state.thrownBefore;
                if (const engine::Rigidbody* body = object->GetComponent<engine::Rigidbody>()) {
                    thrown.kinematic = body->IsKinematic();
                    thrown.atRest = body->Velocity() == engine::Vector3::Zero() &&
                                    body->AngularVelocity() == engine::Vector3::Zero();
                }
                const engine::GameObject* trail = shot->FireTrailObject();
                thrown.trail = trail && trail->ActiveInHierarchy();
                thrown.streak = player ? player->SuccessfulRate() : 0;
                seen.throwsSeen.push_back(thrown);
                ++seen.throws;
                state.thrownBefore = true;
            }
            // Recorded outside the phase as well, so a ball already active when the phase starts
            // is not taken for a throw.
            state.active = active;
        }
    }

    std::vector<LevelSeen>& _levels;
    SceneWatch _scene;
    bool _layoutRead = false;
    engine::Ref<BasketHolder> _rack;
    std::vector<engine::Ref<StackObject>> _stackBalls;
    std::vector<engine::Ref<engine::GameObject>> _blocks;  // the drawn red blocks of the obstacles
    std::map<const engine::GameObject*, ShotBallState> _shotBalls;  // shot balls live as long as the scene
    bool _phaseWasOn = false;
    float _emptyHandSince = -1;
};

// "Fall_IN" on the character, per level play: the trace's level_chosen events start each play.
void CountFalls(const std::filesystem::path& trace, std::vector<LevelSeen>& levels) {
    std::ifstream in(trace);
    // The first level_chosen moves this to 0, the index of the first play. Falls before that, or
    // in a play beyond the kept levels, are ignored.
    int play = -1;
    for (std::string line; std::getline(in, line);) {
        // Throws on a line that is not valid JSON; a trace that cannot be opened just yields no
        // lines and no falls.
        const nlohmann::json event = nlohmann::json::parse(line);
        if (event.at("event") == "level_chosen") ++play;
        else if (event.at("event") == "anim_trigger" && event.at("object") == "Character" && event.at("name") == "Fall_IN" &&
                 play >= 0 && play < static_cast<int>(levels.size()))
            ++levels[static_cast<std::size_t>(play)].playerFalls;
    }
}

}  // namespace

std::vector<LevelSeen> Play(const PlaySettings& settings, const std::filesystem::path& dir, std::string& error) {
    std::vector<LevelSeen> levels;
    LevelWatch watch(levels);
    LevelRecorder recorder;
    Autoplay player({.skill = settings.skill, .seed = settings.seed});
    Finger tapper;

    engine::RuntimeOptions options;
    options.seed = settings.seed;
    options.dataDir = (dir / "data").string();
    options.tracePath = (dir / "trace.jsonl").string();
    // A time limit that grows with the goal: six levels to win allow 2400 seconds.
    options.maxSeconds = settings.levelsToWin * 400.0;
    options.registerGame = [](engine::World&) { RegisterGameComponents(); };
    options.beforeFrame = [&](engine::World& world) {
        // Both observers run before any input is set, so they see the finished frame and not the
        // coming press.
        recorder.Observe(world);
        watch.Observe(world);
        const PlayerViewController* view = PlayerViewController::Instance.Get();
        const bool shooting = view && view->IsBasketStateStarted();
        // A finger still down when the phase ends stays in charge for one more frame, so that it
        // is lifted before the computer player takes over.
        if (!settings.tapWhileShooting || (!shooting && !tapper.IsDown())) return player.BeforeFrame(world);
        if (shooting && !tapper.IsDown()) tapper.Press(world.Input().screenSize * 0.5f);
        else tapper.Lift();
        tapper.Apply(world.Input());
    };
    {
        // Lives in an inner scope so that it is destroyed before the trace is read below. The
        // observers and players its callback refers to are declared earlier and so outlive it.
        engine::Runtime runtime(std::move(options));
        if (!runtime.Start(error)) return {};
        const auto playing = [&] {
            // Either limit stops the run: with levelsToWin 6 and playsToEnd 3, it stops after
            // three ended plays even if none was won.
            return recorder.Wins() < settings.levelsToWin &&
                   (settings.playsToEnd == 0 || static_cast<int>(recorder.Ended().size()) < settings.playsToEnd);
        };
        while (playing() && runtime.Step()) {
        }
    }
    // The play still running when the run stopped has no outcome: only ended plays are kept.
    const std::vector<LevelReport>& ended = recorder.Ended();
    if (levels.size() > ended.size()) levels.resize(ended.size());
    // Pairs by position, which relies on the watch and the recorder starting their plays at the
    // same scenes.
    for (std::size_t i = 0; i < levels.size(); ++i) levels[i].level = ended[i].level;
    // Comes after the cut, so falls in the dropped play find no entry and are left out.
    CountFalls(dir / "trace.jsonl", levels);
    return levels;
}

}  // namespace shipped
