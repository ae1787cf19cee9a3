// Names of the animation layer's types, for headers that only hold or pass them.
#pragma once

namespace engine {

struct AnimationClip;
struct AnimatorController;
class AnimationEventReceiver;
class AnimatedOffsets;
class Animator;

}  // namespace engine
