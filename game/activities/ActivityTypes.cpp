/*
 * Registers both level components under string names, so renaming a class leaves its registered
 * name unchanged.
 */
#include "game/activities/ActivityTypes.h"

#include "engine/serial/Registry.h"
#include "game/activities/RinkActivity.h"
#include "game/activities/TrackActivity.h"

void RegisterActivityTypes(engine::Registry& registry) {
  registry.RegisterComponent<TrackActivity>("TrackActivity");
  registry.RegisterComponent<RinkActivity>("RinkActivity");
}
