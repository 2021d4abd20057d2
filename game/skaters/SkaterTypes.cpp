/*
 * Makes the skater components and the keyed-moment record known to the engine by name. The names
 * are separate strings, so renaming a class does not rename its registration.
 */
#include "game/skaters/SkaterTypes.h"

#include "engine/serial/Registry.h"
#include "game/skaters/AnimEvents.h"
#include "game/skaters/Partner.h"
#include "game/skaters/Player.h"
#include "game/skaters/PlayerModelRef.h"

void RegisterSkaterTypes(engine::Registry& registry) {
  registry.RegisterRecord<Player::AnimationEvent>("Player.AnimationEvent");
  registry.RegisterComponent<PlayerModelRef>("PlayerModelRef");
  registry.RegisterComponent<AnimEvents>("AnimEvents");
  registry.RegisterComponent<Player>("Player");
  registry.RegisterComponent<Partner>("Partner");
}
