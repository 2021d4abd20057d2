/*
 * Finds the current engine's animation system and runs its frame: animators write their poses,
 * interactions advance, then chains solve. Each member is called through CallGuarded under a label
 * naming its pass.
 */
#include "engine/anim/AnimationSystem.h"

#include "engine/anim/Animator.h"
#include "engine/anim/IKInteraction.h"
#include "engine/anim/TwoBoneIK.h"
#include "engine/core/Time.h"

namespace engine {

AnimationSystem* AnimationSystem::Current() {
  Engine* engine = Engine::Current();
  return engine != nullptr ? engine->GetSystem<AnimationSystem>() : nullptr;
}

void AnimationSystem::OnAdvance() {
  // Read once, so animators and interactions step by the same amount.
  const float deltaTime = Time::DeltaTime();
  animators_.ForEach([&](Animator& animator) {
    CallGuarded(&animator, "Animator update", [&] { animator.Update(deltaTime); });
  });
  interactions_.ForEach([&](IKInteraction& interaction) {
    CallGuarded(&interaction, "IK interaction", [&] { interaction.Advance(deltaTime); });
  });
  chains_.ForEach(
      [](TwoBoneIK& chain) { CallGuarded(&chain, "IK solve", [&] { chain.Solve(); }); });
}

}  // namespace engine
