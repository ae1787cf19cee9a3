#include "game/autoplay/autoplay.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/anim.h"
#include "engine/physics/physics.h"
#include "engine/ui/ui.h"
#include "game/basket/basket_area_trigger.h"
#include "game/basket/player_view_controller.h"
#include "game/endgame/end_game_trigger.h"
#include "game/flow/canvas_controller.h"
#include "game/flow/game_manager.h"
#include "game/locker/locker_screen.h"
#include "game/runner/forwards_movement.h"
#include "game/runner/stack_controller.h"
#include "game/runner/stack_object.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kButtonDelay = 0.6f;     // a player reads the screen before tapping
constexpr float kOutcomeDelay = 1.5f;    // and looks at the win screen a moment
constexpr float kDragPixels = 8;         // any sideways drag moves the stack at full speed
constexpr float kEdgeMargin = 60;
constexpr float kSettleSeconds = 0.4f;   // the bar's target needs 0.25 s to reach its new place
constexpr float kAimedEarly = 0.02f;     // an aimed release lets go just below the target
constexpr float kCarelessLowest = 0.05f; // a careless one anywhere from just above empty to full
constexpr float kBallReach = 0.8f;       // half the width of the lane a stacked ball sweeps
constexpr float kObstacleMargin = 0.7f;  // a ball's radius and a little room for the column's lag
constexpr float kLeadSlotAhead = 1.5f;   // the lead slot's distance in front of the runner
constexpr float kCandidateStep = 0.25f;
constexpr int kRethinkFrames = 4;
constexpr float kSlowestRethinkExtra = 36;  // frames more between looks at skill 0
constexpr float kInattention = 0.9f;        // at skill 0, the share of looks that change nothing
constexpr float kWorstAimError = 2.0f;      // world units either way at skill 0
constexpr float kLiftBeforeStop = 1.5f;  // world units before the basket area and the finale line
// A purchase takes five taps; one that has not gone through after this many is given up (a locker
// that does not answer must not keep the computer from playing).
constexpr int kMostShopTaps = 16;

const engine::Animator* PlayerAnimator(const PlayerViewController& player) {
    return player.Properties().PlayerAnimator.Get();
}

bool AnimatorIn(const PlayerViewController* player, std::string_view state) {
    const engine::Animator* animator = player ? PlayerAnimator(*player) : nullptr;
    return animator && animator->IsInState(state);
}

}  // namespace

Autoplay::Autoplay(AutoplaySettings settings)
    : _settings(settings), _random(settings.seed * 2654435761u + 97u), _steering(settings.seed * 2246822519u + 31u) {
    _settings.skill = std::clamp(_settings.skill, 0.0f, 1.0f);
    _balls.reserve(128);
    _obstacles.reserve(64);
    _stopLines.reserve(8);
    _ballsAhead.reserve(128);
    _obstaclesAhead.reserve(64);
    for (std::size_t i = 0; i < _tileHandlers.size(); ++i) _tileHandlers[i] = "btn_LockerTile" + std::to_string(i);
}

void Autoplay::StartScene() {
    _collected = false;
    _balls.clear();
    _obstacles.clear();
    _stopLines.clear();
    _nextButtonTap = kButtonDelay;
    _targetX = 0;
    _framesToRethink = 0;
    _shotStep = ShotStep::Wait;
    _lastRelease = -1;
    _inShootingPhase = false;
    _nextTap = 0;
    _endedAt = -1;
    _buying = nullptr;
    _shopTaps = 0;
    _shopped = !_settings.buys;
    // A finger still down from the last scene comes up before anything else.
    if (_finger.IsDown()) _finger.Lift();
}

void Autoplay::BeforeFrame(engine::World& world) {
    _finger.Rest();
    if (_scene.NewScene(world)) StartScene();
    _now = world.TimeSinceLevelLoad();

    const GameManager* game = GameManager::Instance.Get();
    if (!game) {
        _finger.Lift();
    } else {
        switch (game->GameState()) {
            case GameState::Null:
                if (!Shop(world)) TapButton(world, "btn_Start");
                break;
            case GameState::Playing: Play(world); break;
            case GameState::Won:
            case GameState::Failed:
            case GameState::Draw:
                if (_endedAt < 0) _endedAt = _now;
                if (_finger.IsDown()) _finger.Lift();
                else if (_now - _endedAt >= kOutcomeDelay)
                    TapButton(world, game->GameState() == GameState::Won ? "btn_Next" : "btn_Retry");
                break;
        }
    }
    _finger.Apply(world.Input());
}

engine::Vector2 Autoplay::ScreenCentre(const engine::World& world) const {
    return world.Input().screenSize * 0.5f;
}

// A tap takes two calls: one presses, the next finds the finger down and lifts it. The button is
// found by its click handler's name, and only if it is active, enabled and interactable.
void Autoplay::TapButton(engine::World& world, std::string_view handler) {
    if (_finger.IsDown()) return _finger.Lift();
    if (_now < _nextButtonTap) return;
    const engine::Vector2 screen = world.Input().screenSize;
    for (const auto& object : world.Objects()) {
        if (object->IsDestroyed() || !object->ActiveInHierarchy()) continue;
        const engine::Button* button = object->GetComponent<engine::Button>();
        if (!button || !button->Enabled() || !button->Interactable() || button->OnClickHandler() != handler) continue;
        const engine::UIElement* element = object->GetComponent<engine::UIElement>();
        const engine::Canvas* canvas = element ? element->GetCanvas() : nullptr;
        if (!canvas) continue;
        _finger.Press(canvas->CanvasToScreen(element->CanvasRect().Center(), screen));
        // If the same button is still there half a second later, it is tapped again.
        _nextButtonTap = _now + 0.5f;
        return;
    }
}

bool Autoplay::Shop(engine::World& world) {
    if (_shopped) return false;
    LockerScreen* screen = LockerScreen::Instance.Get();
    const Locker* locker = screen ? screen->GetLocker() : nullptr;
    if (locker && !_buying) _buying = locker->CheapestAffordable();
    // Nothing to buy, or a locker that stays open however often "Close" is tapped: on to the level.
    if (!locker || !_buying || _shopTaps >= 2 * kMostShopTaps) {
        _shopped = true;
        return false;
    }
    const bool done = locker->Owns(*_buying) || _shopTaps >= kMostShopTaps;
    if (done && !screen->IsOpen()) {
        _shopped = true;
        return false;
    }
    // A tap counts once the finger is down on it (TapButton presses at most every half second).
    const bool wasDown = _finger.IsDown();
    if (done) {
        TapButton(world, "btn_LockerClose");
    } else if (!screen->IsOpen()) {
        TapButton(world, "btn_Locker");
    } else if (screen->Tab() != _buying->kind) {
        TapButton(world, _buying->kind == LookKind::Ball ? "btn_LockerBalls" : "btn_LockerRunners");
    } else if (screen->Selected() != _buying) {
        const auto& looks = locker->Catalog().Of(_buying->kind);
        TapButton(world, _tileHandlers[static_cast<std::size_t>(_buying - looks.data())]);
    } else {
        TapButton(world, "btn_LockerAction");
    }
    if (!wasDown && _finger.IsDown()) ++_shopTaps;
    return true;
}

void Autoplay::CollectLevel(engine::World& world) {
    _collected = true;
    for (const auto& object : world.Objects()) {
        if (object->IsDestroyed() || !object->ActiveInHierarchy()) continue;
        if (StackObject* ball = object->GetComponent<StackObject>()) _balls.emplace_back(ball);
        if (object->GetComponent<BasketAreaTrigger>() || object->GetComponent<EndGameTrigger>()) {
            if (const engine::Collider* collider = object->GetComponent<engine::BoxCollider>())
                _stopLines.push_back(collider->Bounds().Min().z);
        }
        if (!object->CompareTag("Obstacle")) continue;
        // Read again at each look: a block may slide.
        if (engine::BoxCollider* collider = object->GetComponent<engine::BoxCollider>()) _obstacles.emplace_back(collider);
    }
}

void Autoplay::Play(engine::World& world) {
    if (!_collected) CollectLevel(world);
    PlayerViewController* player = PlayerViewController::Instance.Get();
    if (player && player->IsBasketStateStarted()) return Shoot(world, *player);
    // Cleared on any frame outside the basket state, so the next basket phase starts with its own
    // settling time.
    _inShootingPhase = false;
    if (AnimatorIn(player, "FinishIdle")) return TapFinale(world);
    const ForwardsMovement* run = ForwardsMovement::Instance.Get();
    if (run && run->CanMove() && StackController::Instance) return Steer(world);
    if (_finger.IsDown()) _finger.Lift();
}

void Autoplay::Steer(engine::World& world) {
    StackController& stack = *StackController::Instance;
    const StackSlot* lead = stack.StackObjects().empty() ? nullptr : stack.StackObjects().front().Get();
    if (!lead) return;
    const float leadX = lead->GetTransform().LocalPosition().x;
    const float runnerZ = ForwardsMovement::Instance->GetTransform().Position().z;
    const ClampVal& clampX = stack.Properties().MovementClamps.X;
    // A finger still down where the run stops would be taken for the first release there.
    for (float line : _stopLines)
        if (runnerZ < line && line - runnerZ < kLiftBeforeStop) return _finger.Lift();
    if (--_framesToRethink <= 0) {
        // A less skilled player looks up less often, aims less well and now and then lets the column
        // run where it goes.
        const float skill = _settings.skill;
        _framesToRethink = kRethinkFrames + static_cast<int>(std::lround((1 - skill) * kSlowestRethinkExtra));
        if (_steering.Value() >= (1 - skill) * kInattention) {
            const float aimError = _steering.Range(-1.0f, 1.0f) * (1 - skill) * kWorstAimError;
            _targetX = std::clamp(ChooseLeadX(runnerZ, leadX, std::max(clampX.Min, -20.0f), std::min(clampX.Max, 20.0f)) +
                                      aimError,
                                  clampX.Min, clampX.Max);
        }
    }

    const engine::Vector2 centre = ScreenCentre(world);
    if (!_finger.IsDown()) return _finger.Press(centre);
    const float step = stack.Properties().MovementSpeed * kFrame;
    const float gap = _targetX - leadX;
    if (std::abs(gap) <= step * 0.75f) return _finger.Rest();
    engine::Vector2 next = _finger.Position();
    next.x += gap > 0 ? kDragPixels : -kDragPixels;
    // Out of screen to drag in: lift, and the next frame starts a new drag from the middle.
    if (next.x < kEdgeMargin || next.x > world.Input().screenSize.x - kEdgeMargin) return _finger.Lift();
    _finger.HoldAt(next);
}

float Autoplay::ChooseLeadX(float runnerZ, float leadX, float clampMin, float clampMax) {
    const float skill = _settings.skill;
    const float leadZ = runnerZ + kLeadSlotAhead;
    const float ballLook = 2 + 18 * skill;
    // The column reaches an obstacle with its front long before the lead slot gets there: a player
    // who looks only a little ahead steers too late for the front balls.
    const float obstacleLook = 6 + 18 * skill;
    // What does not depend on the candidate, once: the balls in reach ahead and the obstacles in view,
    // each with its weight, in the order the scores add them up.
    _ballsAhead.clear();
    for (const engine::Ref<StackObject>& ref : _balls) {
        const StackObject* ball = ref.Get();
        if (!ball || ball->IsControlled() || ball->StackObjectState() != StackObjectState::InGame) continue;
        const engine::GameObject& object = ball->GetGameObject();
        if (!object.ActiveInHierarchy() || !object.CompareTag("Ball")) continue;
        const engine::Vector3 p = ball->GetTransform().Position();
        const float dz = p.z - leadZ;
        if (dz < -0.5f || dz > ballLook) continue;
        _ballsAhead.push_back({p.x, 1 / (1 + 0.4f * std::max(dz, 0.0f))});
    }
    _obstaclesAhead.clear();
    for (const engine::Ref<engine::BoxCollider>& ref : _obstacles) {
        const engine::BoxCollider* collider = ref.Get();
        if (!collider || !collider->GetGameObject().ActiveInHierarchy()) continue;
        const engine::Bounds bounds = collider->Bounds();
        const Box box{bounds.Min().x, bounds.Max().x, bounds.Min().z, bounds.Max().z};
        if (box.maxZ < leadZ - 0.5f || box.minZ - leadZ > obstacleLook) continue;
        _obstaclesAhead.push_back({box.minX - kObstacleMargin, box.maxX + kObstacleMargin,
                                   6 / (1 + 0.05f * std::max(box.minZ - leadZ, 0.0f))});
    }
    float bestX = leadX, bestScore = -1e9f;
    for (float x = clampMin; x <= clampMax + 1e-3f; x += kCandidateStep) {
        float score = -0.03f * std::abs(x - leadX);
        for (const Weighed& ball : _ballsAhead)
            if (std::abs(x - ball.x) < kBallReach) score += ball.weight;
        for (const Span& obstacle : _obstaclesAhead)
            if (x >= obstacle.minX && x <= obstacle.maxX) score -= obstacle.weight;
        if (score > bestScore) bestScore = score, bestX = x;
    }
    return bestX;
}

// Each shot goes from Wait to Hold and back: press once the bar and the player are ready, hold
// while the bar fills, then lift at the chosen fill.
void Autoplay::Shoot(engine::World& world, PlayerViewController& player) {
    if (!_inShootingPhase) {
        _inShootingPhase = true;
        _phaseStart = _now;
        _shotStep = ShotStep::Wait;
    }
    CanvasController* canvas = CanvasController::Instance.Get();
    if (!canvas) return;
    const CanvasFillScreen& bar = canvas->CanvasFillScreenInGame();
    if (_shotStep == ShotStep::Wait) {
        if (_finger.IsDown()) return _finger.Lift();
        // Both the start of the phase and the last release must lie far enough back, since the
        // bar's target may be moving after either.
        const bool settled = _now - _phaseStart >= kSettleSeconds && (_lastRelease < 0 || _now - _lastRelease >= kSettleSeconds);
        if (!settled || !AnimatorIn(&player, "Idle")) return;
        // At skill 0.7 about seven shots in ten are aimed; 0 and 1 are decided without a random
        // draw.
        _aimed = _settings.skill >= 1 || (_settings.skill > 0 && _random.Value() < _settings.skill);
        _carelessAt = _random.Range(kCarelessLowest, 1.0f);
        _shotStep = ShotStep::Hold;
        return _finger.Press(ScreenCentre(world));
    }
    const float fill = bar.FillAmount();
    const float target = bar.TargetValue();
    const float releaseAt = _aimed ? target - kAimedEarly : _carelessAt;
    // A target of 0.7 is released at the first frame with a fill of 0.68 or more. A full bar is
    // released in any case, so the hold cannot wait for a value beyond 1.
    if (fill < releaseAt && fill < 1) return _finger.Rest();
    _finger.Lift();
    _shotStep = ShotStep::Wait;
    _lastRelease = _now;
}

void Autoplay::TapFinale(engine::World& world) {
    if (_finger.IsDown()) return _finger.Lift();
    if (_now < _nextTap) return;
    const float tapsPerSecond = 0.6f + 2.6f * _settings.skill;
    // Skill 0 waits about 1.3 to 2 s between presses, skill 1 about 0.25 to 0.38 s. The random
    // factor keeps the rhythm uneven.
    _nextTap = _now + _random.Range(0.8f, 1.2f) / tapsPerSecond;
    _finger.Press(ScreenCentre(world));
}
