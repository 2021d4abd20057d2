/*
 * Makes the icon and the row known to a registry, each under its class name.
 */
#include "game/activities/ProgressTypes.h"

#include "engine/serial/Registry.h"
#include "game/activities/ProgressIcon.h"
#include "game/activities/ProgressTracker.h"

void RegisterProgressTypes(engine::Registry& registry) {
  registry.RegisterComponent<ProgressIcon>("ProgressIcon");
  registry.RegisterComponent<ProgressTracker>("ProgressTracker");
}
