#include "engine/core/Transform.h"
#include "engine/serial/Registry.h"

namespace engine {

void RegisterCoreTypes(Registry& registry) {
  registry.RegisterEnum<Space>("Space", {{"Self", Space::Self}, {"World", Space::World}});
  // Written on the object record rather than as a component of its own.
  registry.RegisterComponent<Transform>("Transform", [](TypeBuilder<Transform>& type) {
    type.Field("position", &Transform::localPosition, &Transform::SetLocalPosition);
    type.Field("rotation", &Transform::localRotation, &Transform::SetLocalRotation);
    type.Field("scale", &Transform::localScale, &Transform::SetLocalScale);
  });
}

}  // namespace engine
