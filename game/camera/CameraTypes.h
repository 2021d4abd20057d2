#pragma once

namespace engine {
class Registry;
}

// The camera rig, the camera triggers and the scene dressing behaviours.
void RegisterCameraTypes(engine::Registry& registry);
