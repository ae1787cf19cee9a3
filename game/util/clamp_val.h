// Allowed ranges edited in the scene as parts of tuning records. The defaults (±99999, not infinity)
// make a fresh range effectively open. Nothing enforces Min <= Max.
#pragma once

#include "engine/core/fields_fwd.h"

struct ClampVal {
    float Max = 99999;
    float Min = -99999;

    // Uniform in Min..Max, both ends possible, from the shared generator; also defined for Min > Max.
    float RandomValue() const;
    // Min below the range, Max above it, else the value itself. The lower bound is tested first, so an
    // inverted range gives Min below Min and Max everywhere else; NaN passes through.
    float Clamp(float value) const { return value < Min ? Min : (value > Max ? Max : value); }

    static void Reflect(engine::Fields<ClampVal>& fields);
};

struct VectorClamp {
    ClampVal X;
    ClampVal Y;
    ClampVal Z;

    static void Reflect(engine::Fields<VectorClamp>& fields);
};
