/*
 * Lists the range fields by name for reflection and draws random values.
 */
#include "game/util/clamp_val.h"

#include "engine/core/fields.h"
#include "engine/core/random.h"
#include "engine/core/world.h"

void ClampVal::Reflect(engine::Fields<ClampVal>& fields) {
    fields.Add("Max", &ClampVal::Max).Add("Min", &ClampVal::Min);
}

// Each call advances the generator that random picks also use, so an extra call shifts their later
// draws.
float ClampVal::RandomValue() const { return engine::SharedRandom().Range(Min, Max); }

void VectorClamp::Reflect(engine::Fields<VectorClamp>& fields) {
    fields.Add("X", &VectorClamp::X).Add("Y", &VectorClamp::Y).Add("Z", &VectorClamp::Z);
}
