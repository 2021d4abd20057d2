#pragma once

namespace engine {

class Registry;

// Makes colliders and rigid bodies writable in scene and template documents.
void RegisterPhysicsTypes(Registry& registry);

}  // namespace engine
