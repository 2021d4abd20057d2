#include "game/camera/CameraTypes.h"

#include "engine/serial/Registry.h"
#include "game/camera/CameraChangeTrigger.h"
#include "game/camera/CameraManager.h"

void RegisterCameraTypes(engine::Registry& registry) {
  registry.RegisterComponent<CameraManager>("CameraManager");
  registry.RegisterComponent<CameraChangeTrigger>("CameraChangeTrigger");
}
