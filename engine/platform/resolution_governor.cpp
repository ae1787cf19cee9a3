/*
 * Counts long frames over a window and lowers the pixel ratio by one step when more than half of
 * them ran long, then lets some frames pass unjudged.
 */
#include "engine/platform/resolution_governor.h"

#include <algorithm>

namespace engine {

float ResolutionGovernor::PixelRatio(float deviceRatio) const {
    const float device = deviceRatio > 0 ? deviceRatio : 1;
    const float floor = std::min(device, _policy.minRatio);
    const float top = std::min(device, _policy.maxRatio);
    // With the default policy a device ratio of 3 gives 2.5 after one step and stays at 1 from the
    // fourth.
    return std::max(floor, top - static_cast<float>(_steps) * _policy.step);
}

bool ResolutionGovernor::FrameTook(float seconds, float deviceRatio) {
    if (_settling > 0) {
        --_settling;
        _settlingSeconds -= seconds;
        if (_settlingSeconds <= 0) _settling = 0;
        return false;
    }
    ++_judged;
    _judgedSeconds += seconds;
    if (seconds > _policy.longFrame) ++_long;
    if (_judged < _policy.window && _judgedSeconds < _policy.windowSeconds) return false;
    // Exactly half is not enough: of 90 frames, 46 must run long.
    const bool runningLong = _long * 2 > _judged;
    _judged = _long = 0;
    _judgedSeconds = 0;
    if (!runningLong) return false;
    // Most of the window ran long: one step down, unless the floor is reached already.
    const float now = PixelRatio(deviceRatio);
    ++_steps;
    if (PixelRatio(deviceRatio) >= now) {
        --_steps;
        return false;
    }
    _settling = _policy.settle;
    _settlingSeconds = _policy.settleSeconds;
    return true;
}

}  // namespace engine
