// The basket at the end of the road: picks where a good shot and a missed shot come down, each a random
// point on its own segment between two marker transforms, and shakes its body and tips its net when a
// ball arrives. It keeps no state; every arrival shakes it again.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/fields_fwd.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"

class BasketEndGame final : public engine::Component {
public:
    static constexpr float kShakeSeconds = 0.25f;
    static constexpr float kShakeStrength = 3;
    static constexpr int kShakeVibrato = 10;
    static constexpr float kShakeRandomness = 90;
    static constexpr float kNetTiltSeconds = 0.15f;
    static constexpr float kNetTiltDegrees = 3;

    // A fresh random point between the world positions of the segment's two ends, each call.
    engine::Vector3 SuccessfulBallPosition() const { return PointOn(_successBallPositions); }
    engine::Vector3 FailBallPosition() const { return PointOn(_failBallPositions); }

    void ShakeBasket();

    static void Reflect(engine::Fields<BasketEndGame>& fields);

protected:
    void Awake() override;

private:
    using Segment = std::vector<engine::Ref<engine::Transform>>;

    // A broken segment (reported at wake) still answers: its one end, or the basket itself.
    engine::Vector3 PointOn(const Segment& segment) const;
    void ReportBrokenSegment(const Segment& segment, const char* field) const;

    engine::Ref<engine::GameObject> _basketObject;
    Segment _successBallPositions;  // entries 0 and 1: where good shots land
    Segment _failBallPositions;     // entries 0 and 1: where missed shots land
    engine::Ref<engine::GameObject> _basketLaticeObject;
};
