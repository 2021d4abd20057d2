/*
 * Makes the game's sound component known to the engine's type registry.
 */
#include "game/audio/GameAudioTypes.h"

#include "engine/serial/Registry.h"
#include "game/audio/GameAudio.h"

void RegisterGameAudioTypes(engine::Registry& registry) {
  registry.RegisterComponent<GameAudio>("GameAudio");
}
