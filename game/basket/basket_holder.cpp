#include "game/basket/basket_holder.h"

#include <string>

#include "engine/core/fields.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/tween/tween.h"
#include "game/basket/basket_holder_ball_pool.h"
#include "game/basket/player_view_controller.h"
#include "game/flow/canvas_controller.h"
#include "game/flow/game_manager.h"
#include "game/runner/forwards_movement.h"
#include "game/runner/stack_controller.h"
#include "game/util/dorrans_math.h"

namespace {

constexpr float kArrivalHeight = 5;
constexpr int kArcResolution = 100;
constexpr float kArrivalSeconds = 0.55f;
constexpr float kSurplusRegrowSeconds = 1;
constexpr float kRackBallScale = 0.44f;
constexpr float kSlideAwayX = -20;
constexpr float kSlideAwaySeconds = 7;
constexpr float kSlideStepSeconds = 0.55f;

}  // namespace

void BasketHolder::Reflect(engine::Fields<BasketHolder>& fields) {
    fields.Add("_properties", &BasketHolder::_properties);
    fields.Add("_currentBallCount", &BasketHolder::_currentBallCount, {0, kMostHolderBalls});
}

void BasketHolder::Awake() {
    _arcPoints.reserve(kArcResolution);
    // A place holds one ball; the room for a second is for AddItemToSlot on a full rack (into place 0).
    for (const engine::Ref<BasketHolderSlot>& place : _properties.BasketHolderSlots)
        if (place) place->GetTransform().ReserveChildren(2);
    const std::string where = "BasketHolder on " + GetGameObject().Path() + ": ";
    if (_properties.BasketHolderSlots.empty()) engine::LogError(where + "_properties.BasketHolderSlots is empty; it needs at least one place");
    for (std::size_t i = 0; i < _properties.BasketHolderSlots.size(); ++i)
        if (!_properties.BasketHolderSlots[i])
            engine::LogError(where + "_properties.BasketHolderSlots[" + std::to_string(i) + "] is not set");
}

bool BasketHolder::OnAnimationEvent(std::string_view function) {
    if (function != "SlideAnim") return false;
    SlideAnim();
    return true;
}

void BasketHolder::CurrentBallCount(std::int32_t value) {
    _currentBallCount = value > _properties.MaxTotalBallCount ? _properties.MaxTotalBallCount : value;
}

BasketHolderSlot* BasketHolder::Slot(std::size_t index) const {
    return index < _properties.BasketHolderSlots.size() ? _properties.BasketHolderSlots[index].Get() : nullptr;
}

bool BasketHolder::IsAllSlotFilled() const {
    for (const engine::Ref<BasketHolderSlot>& slot : _properties.BasketHolderSlots)
        if (slot && !slot->IsFilled()) return false;
    return true;
}

BasketHolderSlot* BasketHolder::FirstSlot() const { return Slot(0); }

BasketHolderSlot* BasketHolder::EmptyItem() const {
    for (const engine::Ref<BasketHolderSlot>& slot : _properties.BasketHolderSlots)
        if (slot && !slot->IsFilled()) return slot.Get();
    return FirstSlot();
}

void BasketHolder::AddItemToSlot(engine::GameObject& ball) {
    BasketHolderSlot* place = EmptyItem();
    if (!place) return;
    engine::Transform& ballTransform = ball.GetTransform();
    ballTransform.SetParent(&place->GetTransform(), true);
    Ortelune::DorransMath::ParabolaPoints(ballTransform.Position(), place->GetTransform().Position(), kArrivalHeight,
                                          kArcResolution, _arcPoints);
    engine::DoPath(ballTransform, _arcPoints, kArrivalSeconds);
}

void BasketHolder::TakeBandBall(const engine::Transform& arriving) {
    BasketHolderBallPool* pool = BasketHolderBallPool::Instance.Get();
    if (engine::GameObject* rackBall = pool ? pool->TakeObject() : nullptr) {
        engine::Transform& rackTransform = rackBall->GetTransform();
        rackTransform.Position(arriving.Position());
        rackTransform.Rotation(arriving.Rotation());
        if (!IsAllSlotFilled()) {
            AddItemToSlot(*rackBall);
        } else if (const BasketHolderSlot* first = FirstSlot()) {
            Ortelune::DorransMath::ParabolaPoints(arriving.Position(), first->GetTransform().Position(), kArrivalHeight,
                                                  kArcResolution, _arcPoints);
            engine::Ref<engine::GameObject> flying = rackBall;
            engine::DoPath(rackTransform, _arcPoints, kArrivalSeconds).OnComplete([flying] {
                BasketHolderBallPool* owner = BasketHolderBallPool::Instance.Get();
                if (engine::GameObject* ball = flying.Get(); owner && ball) owner->AddObject(*ball);
            });
        } else {
            pool->AddObject(*rackBall);  // a rack without places (reported when it woke) keeps nothing
        }
    }
    CurrentBallCount(CurrentBallCount() + 1);
}

engine::GameObject* BasketHolder::TakeBall() {
    const std::int32_t count = --_currentBallCount;
    if (count < 0) {
        EndShootingPhase();
        return nullptr;
    }
    const auto placeCount = static_cast<std::int32_t>(_properties.BasketHolderSlots.size());
    if (placeCount == 0) return HandOutSurplus(nullptr);
    const auto wanted = static_cast<std::size_t>(count < placeCount ? count : placeCount - 1);
    // Places fill from the first one up, so place `count` holds the ball. Should a place have been
    // emptied out of turn, the last filled place before it answers: a counted ball is never handed
    // out as nothing.
    BasketHolderSlot* place = LastFilledPlace(wanted);
    if (count < placeCount && place) return place->ChildObject();
    return HandOutSurplus(place ? place : Slot(wanted));
}

BasketHolderSlot* BasketHolder::LastFilledPlace(std::size_t upTo) const {
    for (std::size_t i = upTo + 1; i-- > 0;)
        if (BasketHolderSlot* place = Slot(i); place && place->IsFilled()) return place;
    return nullptr;
}

// A place keeps showing its ball while it stands for the surplus: its ball pops to nothing and grows
// back while a fresh pool ball leaves from where it sat. A place without a ball still sends the fresh
// ball from its own spot, never from wherever the pool keeps its template.
engine::GameObject* BasketHolder::HandOutSurplus(BasketHolderSlot* place) {
    engine::GameObject* shown = place ? place->ChildObject() : nullptr;
    if (shown) shown->GetTransform().LocalScale(engine::Vector3::Zero());
    BasketHolderBallPool* pool = BasketHolderBallPool::Instance.Get();
    engine::GameObject* ball = pool ? pool->TakeObject() : nullptr;
    if (ball && place) ball->GetTransform().Position(shown ? shown->GetTransform().Position() : place->GetTransform().Position());
    if (shown) engine::DoScale(shown->GetTransform(), {kRackBallScale, kRackBallScale, kRackBallScale}, kSurplusRegrowSeconds);
    return ball;
}

void BasketHolder::EndShootingPhase() {
    // A phase that decided the level (no basket, or too few to pass) goes straight to its outcome: the
    // runner stays at the basket instead of running on to a finale that cannot help, and the outcome's
    // screens take the bar away (a "FillBarOut" left pending would turn them back to the run's HUD).
    GameManager* game = GameManager::Instance.Get();
    const bool levelOver = game && game->ShootingPhaseOver();
    if (CanvasController* canvas = CanvasController::Instance.Get(); canvas && !levelOver) canvas->SetTrigger("FillBarOut");
    if (ForwardsMovement* run = ForwardsMovement::Instance.Get(); run && !levelOver) run->CanMove(true);
    if (StackController* stack = StackController::Instance.Get(); stack && !levelOver) stack->CanMove(true);
    if (PlayerViewController* player = PlayerViewController::Instance.Get()) {
        player->BasketHolder(nullptr);
        player->IsBasketStateStarted(false);
        player->BasketEndGame(nullptr);
        player->ResetStats();
    }
    if (engine::Transform* carrier = GetTransform().Parent()) engine::DoMoveX(*carrier, kSlideAwayX, kSlideAwaySeconds);
}

// Closes gaps: a ball whose place before it stands empty moves into that place, so the balls stay one
// unbroken run from place 0 and no place ever holds two.
void BasketHolder::SlideAnim() {
    const std::vector<engine::Ref<BasketHolderSlot>>& places = _properties.BasketHolderSlots;
    for (std::size_t i = 1; i < places.size(); ++i) {
        BasketHolderSlot* before = places[i - 1].Get();
        BasketHolderSlot* place = places[i].Get();
        if (!before || before->IsFilled() || !place || !place->IsFilled()) continue;
        engine::Transform& ball = *place->GetTransform().GetChild(0);
        ball.SetParent(&before->GetTransform(), true);
        engine::DoLocalMove(ball, engine::Vector3::Zero(), kSlideStepSeconds);
    }
}

void BasketHolderData::Reflect(engine::Fields<BasketHolderData>& fields) {
    fields.Add("MaxTotalBallCount", &BasketHolderData::MaxTotalBallCount, {0, kMostHolderBalls});
    fields.Add("BasketHolderSlots", &BasketHolderData::BasketHolderSlots);
}
