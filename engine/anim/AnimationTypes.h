#pragma once

namespace engine {

class Registry;

// Registers the animation types documents may name: the AnimationClip and AnimatorController
// assets with their records and enums, and the Animator, TwoBoneIK and IKInteraction
// components. Safe to call more than once.
void RegisterAnimationTypes(Registry& registry);

}  // namespace engine
