/*
 * Declares the component that links animation clips to the player's numbered effects.
 */
#pragma once

#include <string_view>

#include "engine/anim/AnimationEventReceiver.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
template <typename T>
class TypeBuilder;
}

class Player;

// Beside the model's animator: the clips' keyed events reach the player through it.
class AnimEvents : public engine::Component, public engine::AnimationEventReceiver {
 public:
  static constexpr std::string_view kFunction = "ExecuteAnimEvent";

  engine::Ref<::Player> player;

  ::Player* Player() const;
  void SetPlayer(::Player* value);

  void ExecuteAnimEvent(int ind);
  // Returns true once the name matches, even with no player set: true means recognised, not that
  // effects ran.
  bool OnAnimationEvent(std::string_view function, int argument) override;

  static void Describe(engine::TypeBuilder<AnimEvents>& type);
};
