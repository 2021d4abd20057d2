/*
 * Registers the types that stages are built from, each under a string name, in one call on the
 * registry. StagePreview is not among them; it has a registration function of its own.
 */
#include "game/activities/StageTypes.h"

#include "engine/serial/Registry.h"
#include "game/activities/EnvironmentConfig.h"
#include "game/activities/GemPickup.h"
#include "game/activities/LightingChanger.h"
#include "game/activities/Melon.h"
#include "game/activities/Obstacle.h"
#include "game/activities/ObstacleLayout.h"
#include "game/activities/Stage.h"
#include "game/activities/StageBG.h"
#include "game/ui/screens/OBTrigger.h"

void RegisterStageTypes(engine::Registry& registry) {
  // The config is registered as an asset because a Stage refers to it and reads its values; the
  // types below are components.
  registry.RegisterAsset<EnvironmentConfig>("EnvironmentConfig");
  registry.RegisterComponent<StageBG>("StageBG");
  registry.RegisterComponent<LightingChanger>("LightingChanger");
  registry.RegisterComponent<Stage>("Stage");
  registry.RegisterComponent<Melon>("Melon");
  registry.RegisterComponent<Obstacle>("Obstacle");
  registry.RegisterComponent<GemPickup>("GemPickup");
  registry.RegisterComponent<ObstacleLayout>("ObstacleLayout");
  registry.RegisterComponent<ObstacleLayoutBypass>("ObstacleLayoutBypass");
  registry.RegisterComponent<OBTrigger>("OBTrigger");
}
