// One fill bar of the HUD: a fill image whose amount (0..1) is the bar's value, a target marker moving
// along the bar, and a countdown text. The marker's local Y runs from -175 (empty) to +175 (full).
// Every reference may be missing in a broken scene; the operations then do what they still can, and
// a release on a bar without both images never succeeds.
#pragma once


#include "engine/core/fields_fwd.h"
#include "engine/core/object.h"
#include "engine/ui/ui.h"

struct CanvasFillScreen {
    static constexpr float kBarHalfLength = 175;
    static constexpr float kTargetLowest = -100;
    static constexpr float kTargetHighest = 160;
    static constexpr float kTargetMoveSeconds = 0.25f;

    engine::Ref<engine::Image> FillImage;
    engine::Ref<engine::Image> TargetImage;
    engine::Ref<engine::Text> FillBarTimeText;

    // A new random target, approached by a short move (an earlier move keeps running), and an empty bar.
    void SetTargetPos();
    // Whether the fill lies within `threshold` of where the marker is now (mid-move or not); then a new
    // target and an empty bar.
    bool IsSuccessfulUnTouch(float threshold);
    // Adds any signed amount; the image keeps the fill within 0..1.
    void HoldPressDown(float deltaTime);
    // The seconds left, rounded up ("8", and "1" until the time is up); from a minute on "M:SS".
    // Nothing left, a negative time or NaN shows "0". Formats on the stack: the finale calls it every frame.
    void SetFillBarText(float time);

    // How far the last judged release lay from the target, on the 0..1 scale (1 before any, and for a
    // bar that could not judge): the HUD tells a release near the target's centre from one at the
    // window's edge.
    float LastReleaseGap() const { return _lastReleaseGap; }

    float FillAmount() const;
    // The marker's place as a fill value, clamped to 0..1.
    float TargetValue() const;

    static void Reflect(engine::Fields<CanvasFillScreen>& fields);

private:
    float _lastReleaseGap = 1;
};
