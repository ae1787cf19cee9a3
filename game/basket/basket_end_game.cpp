/*
 * Answers where a shot comes down and animates the basket when a ball lands. Awake only reports a
 * segment that lacks an end; PointOn has its own fallbacks, so a badly set up basket still yields
 * a landing point. The shake and the net's tilt are tweens left to run on their own.
 */
#include "game/basket/basket_end_game.h"

#include <string>

#include "engine/core/fields.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/tween/tween.h"

void BasketEndGame::Reflect(engine::Fields<BasketEndGame>& fields) {
    fields.Add("_basketObject", &BasketEndGame::_basketObject);
    fields.Add("_successBallPositions", &BasketEndGame::_successBallPositions);
    fields.Add("_failBallPositions", &BasketEndGame::_failBallPositions);
    fields.Add("_basketLaticeObject", &BasketEndGame::_basketLaticeObject);
}

void BasketEndGame::Awake() {
    ReportBrokenSegment(_successBallPositions, "_successBallPositions");
    ReportBrokenSegment(_failBallPositions, "_failBallPositions");
}

void BasketEndGame::ReportBrokenSegment(const Segment& segment, const char* field) const {
    // The size test comes first, so a short list is never indexed.
    if (segment.size() >= 2 && segment[0] && segment[1]) return;
    engine::LogError("BasketEndGame on " + GetGameObject().Path() + ": " + field +
                     " needs two set entries, the ends of a landing segment");
}

engine::Vector3 BasketEndGame::PointOn(const Segment& segment) const {
    const engine::Transform* from = segment.size() > 0 ? segment[0].Get() : nullptr;
    const engine::Transform* to = segment.size() > 1 ? segment[1].Get() : nullptr;
    // With only the second end set, both pointers name it and the blend below returns that one
    // spot.
    if (!from) from = to;
    if (!from) return GetTransform().Position();
    if (!to) return from->Position();
    const float t = engine::SharedRandom().Value();
    return engine::Vector3::Lerp(from->Position(), to->Position(), t);
}

void BasketEndGame::ShakeBasket() {
    if (engine::GameObject* body = _basketObject.Get())
        engine::DoShakeRotation(body->GetTransform(), kShakeSeconds, kShakeStrength, kShakeVibrato, kShakeRandomness, true);
    engine::GameObject* net = _basketLaticeObject.Get();
    if (!net) return;
    engine::Transform& netTransform = net->GetTransform();
    // The swing back starts only once the tilt has finished, 0.3 seconds in all, and ends at zero
    // rotation, not at the rotation the net had before.
    engine::DoRotate(netTransform, {kNetTiltDegrees, 0, 0}, kNetTiltSeconds).OnComplete([&netTransform] {
        engine::DoRotate(netTransform, engine::Vector3::Zero(), kNetTiltSeconds);
    });
}
