/*
 * Relays a clip's keyed event to the player: the receiver callback accepts one function name and
 * hands its integer on as the index into the player's animation events.
 */
#include "game/skaters/AnimEvents.h"

#include "engine/serial/TypeBuilder.h"
#include "game/skaters/Player.h"

::Player* AnimEvents::Player() const {
  return player.Get();
}

void AnimEvents::SetPlayer(::Player* value) {
  player.Reset(value);
}

void AnimEvents::ExecuteAnimEvent(int ind) {
  if (player) player->ExecuteAnimEvent(ind);
}

bool AnimEvents::OnAnimationEvent(std::string_view function, int argument) {
  if (function != kFunction) return false;
  ExecuteAnimEvent(argument);
  return true;
}

void AnimEvents::Describe(engine::TypeBuilder<AnimEvents>& type) {
  type.Field("player", &AnimEvents::player);
}
