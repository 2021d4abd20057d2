/*
 * Registers the drag input so the engine can create it by name.
 */
#include "game/skaters/SlingshotTypes.h"

#include "engine/serial/Registry.h"
#include "game/skaters/SlingshotInput.h"

void RegisterSlingshotTypes(engine::Registry& registry) {
  registry.RegisterComponent<SlingshotInput>("SlingshotInput");
}
