/*
 * Maps linear progress to eased progress with one closed formula per curve, clamping the input
 * first and keeping no state.
 */
#include <cmath>

#include "engine/tween/tween.h"

namespace engine {

float Evaluate(Ease ease, float t) {
    t = mathf::Clamp01(t);
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return 1 - (1 - t) * (1 - t);
        case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
        case Ease::OutCubic: {
            float u = 1 - t;
            return 1 - u * u * u;
        }
        // At t = 0.5, u is -0.5 and the result is about 1.088, past the target before it settles
        // on 1.
        case Ease::OutBack: {
            constexpr float kOvershoot = 1.70158f;
            float u = t - 1;
            return 1 + (kOvershoot + 1) * u * u * u + kOvershoot * u * u;
        }
        case Ease::InOutSine: return -(std::cos(3.14159265f * t) - 1) / 2;
    }
    return t;
}

}  // namespace engine
