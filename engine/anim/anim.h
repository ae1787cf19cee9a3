// The whole animation layer: the animator component and its controller files. A header that only holds
// an animator includes anim_fwd.h; one that plays animators, animator.h; a controller's reader,
// animator_controller_file.h.
#pragma once

#include "engine/anim/animator.h"
#include "engine/anim/animator_controller_file.h"
#include "engine/core/world.h"
