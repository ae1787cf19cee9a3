#include "engine/platform/resolution_governor.h"

#include <algorithm>

namespace engine {

float ResolutionGovernor::PixelRatio(float deviceRatio) const {
    const float device = deviceRatio > 0 ? deviceRatio : 1;
    const float floor = std::min(device, _policy.minRatio);
    const float top = std::min(device, _policy.maxRatio);
    return std::max(floor, top - static_cast<float>(_steps) * _policy.step);
}

bool ResolutionGovernor::FrameTook(float seconds, float deviceRatio) {
    if (_settling > 0) {
        --_settling;
        return false;
    }
    ++_judged;
    if (seconds > _policy.longFrame) ++_long;
    if (_judged < _policy.window) return false;
    const bool runningLong = _long * 2 > _judged;
    _judged = _long = 0;
    if (!runningLong) return false;
    // Most of the window ran long: one step down, unless the floor is reached already.
    const float now = PixelRatio(deviceRatio);
    ++_steps;
    if (PixelRatio(deviceRatio) >= now) {
        --_steps;
        return false;
    }
    _settling = _policy.settle;
    return true;
}

}  // namespace engine
