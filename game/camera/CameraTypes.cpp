/*
 * Registers the camera rig, its trigger and the scenery behaviours with the engine's type
 * registry, each under a name equal to its class name. The one record, MeshData, is the element
 * type of RandomMeshActivator's list, so it has to be registered before that component. A new
 * component whose described fields hold a record of its own needs that record added to the first
 * group, ahead of the components.
 */
#include "game/camera/CameraTypes.h"

#include "engine/serial/Registry.h"
#include "game/camera/CameraChangeTrigger.h"
#include "game/camera/CameraManager.h"
#include "game/camera/CubeTween.h"
#include "game/camera/DOPunchScaleLoop.h"
#include "game/camera/DoScaleBouncy.h"
#include "game/camera/Floater.h"
#include "game/camera/RandomMeshActivator.h"
#include "game/camera/RandomMeshActivatorGroup.h"
#include "game/camera/RinkRandomAudience.h"
#include "game/camera/TextureUVScroller.h"

void RegisterCameraTypes(engine::Registry& registry) {
  // Records first: the types whose fields hold them check they are known.
  registry.RegisterRecord<RandomMeshActivator::MeshData>("RandomMeshActivator.MeshData");

  registry.RegisterComponent<CameraManager>("CameraManager");
  registry.RegisterComponent<CameraChangeTrigger>("CameraChangeTrigger");
  registry.RegisterComponent<Floater>("Floater");
  registry.RegisterComponent<RinkRandomAudience>("RinkRandomAudience");
  registry.RegisterComponent<RandomMeshActivator>("RandomMeshActivator");
  registry.RegisterComponent<RandomMeshActivatorGroup>("RandomMeshActivatorGroup");
  registry.RegisterComponent<TextureUVScroller>("TextureUVScroller");
  registry.RegisterComponent<CubeTween>("CubeTween");
  registry.RegisterComponent<DOPunchScaleLoop>("DOPunchScaleLoop");
  registry.RegisterComponent<DoScaleBouncy>("DoScaleBouncy");
}
