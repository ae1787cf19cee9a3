#include "game/util/clamp_val.h"

#include "engine/core/world.h"

float ClampVal::RandomValue() const { return engine::SharedRandom().Range(Min, Max); }
