/*
 * Keeps a fill bar's value in its image and judges a release by comparing that value with the
 * marker's place on the same 0..1 scale. A hold adds to the fill; a release measures the gap,
 * stores it, then starts the next round with a new target and an empty bar. The countdown text is
 * separate and touches neither image.
 */
#include "game/flow/canvas_fill_screen.h"

#include <cmath>
#include <cstdio>
#include <string_view>

#include "engine/core/fields.h"
#include "engine/core/math.h"
#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/tween/tween.h"

void CanvasFillScreen::Reflect(engine::Fields<CanvasFillScreen>& fields) {
    fields.Add("FillImage", &CanvasFillScreen::FillImage);
    fields.Add("TargetImage", &CanvasFillScreen::TargetImage);
    fields.Add("FillBarTimeText", &CanvasFillScreen::FillBarTimeText);
}

void CanvasFillScreen::SetTargetPos() {
    const float y = engine::SharedRandom().Range(kTargetLowest, kTargetHighest);
    if (engine::Image* target = TargetImage.Get()) engine::DoLocalMoveY(target->GetTransform(), y, kTargetMoveSeconds);
    if (engine::Image* fill = FillImage.Get()) fill->FillAmount(0);
}

// Both values must be read before SetTargetPos, which sets the fill to 0. With the marker at Y 35
// the target is (35 + 175) / 350 = 0.6, so a fill of 0.5 leaves a gap of about 0.1 and passes a
// threshold of 0.15.
bool CanvasFillScreen::IsSuccessfulUnTouch(float threshold) {
    const bool judged = FillImage && TargetImage;  // a bar that is not there is never hit
    const float target = TargetValue();
    const float fill = FillAmount();
    SetTargetPos();
    _lastReleaseGap = judged ? std::fabs(target - fill) : 1.0f;
    return judged && _lastReleaseGap <= threshold;
}

void CanvasFillScreen::HoldPressDown(float deltaTime) {
    if (engine::Image* fill = FillImage.Get()) fill->FillAmount(fill->FillAmount() + deltaTime);
}

float CanvasFillScreen::FillAmount() const {
    const engine::Image* fill = FillImage.Get();
    return fill ? fill->FillAmount() : 0.0f;
}

float CanvasFillScreen::TargetValue() const {
    const engine::Image* target = TargetImage.Get();
    if (!target) return 0;
    const float y = target->GetTransform().LocalPosition().y;
    // New targets between -100 and 160 come out as about 0.21 to 0.96, so a target never settles
    // at either end of the bar.
    return engine::mathf::Clamp01((y + kBarHalfLength) / (2 * kBarHalfLength));
}

namespace {

// Whole numbers of any float: out-of-range values saturate and NaN reads as 0, so the cast is defined.
long long SaturatedWhole(float value) {
    constexpr float kLimit = 1e15f;
    if (std::isnan(value)) return 0;
    return static_cast<long long>(engine::mathf::Clamp(value, -kLimit, kLimit));
}

}  // namespace

void CanvasFillScreen::SetFillBarText(float time) {
    engine::Text* text = FillBarTimeText.Get();
    if (!text) return;
    // A countdown shows a second until that second has gone: "1" until the time is up, then "0".
    const long long left = std::isfinite(time) && time > 0 ? SaturatedWhole(std::ceil(time)) : 0;
    char buffer[48];
    // The split uses the rounded seconds: 59.2 becomes 60 and shows "1:00", 75 shows "1:15". Even
    // the saturated maximum needs only 17 characters, well within the buffer.
    const int length = left < 60 ? std::snprintf(buffer, sizeof buffer, "%lld", left)
                                 : std::snprintf(buffer, sizeof buffer, "%lld:%02lld", left / 60, left % 60);
    if (length > 0) text->Value(std::string_view(buffer, static_cast<std::size_t>(length)));
}
