#pragma once

#include <glm/glm.hpp>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/render/Material.h"

namespace engine {
template <typename T>
class TypeBuilder;
}

// One look a stage layout can be dressed in: what its background buildings and backdrop quads
// are painted with, the sky, and the fog. Stages name one; the same layout reads differently
// under another.
class EnvironmentConfig : public engine::Object {
 public:
  engine::Material* BuildingsColor() const { return buildingsColor.Get(); }
  engine::Material* QuadsMaterials() const { return quadsMaterials.Get(); }
  engine::Material* SkyboxMaterial() const { return skyboxMaterial.Get(); }
  const glm::vec4& FogColor() const { return fogColor; }
  float FogStartDistance() const { return fogStartDistance; }
  float FogEndDistance() const { return fogEndDistance; }

  static void Describe(engine::TypeBuilder<EnvironmentConfig>& type);

 private:
  engine::Ref<engine::Material> buildingsColor;
  engine::Ref<engine::Material> quadsMaterials;
  engine::Ref<engine::Material> skyboxMaterial;
  glm::vec4 fogColor{0.5f, 0.5f, 0.5f, 1.0f};
  float fogStartDistance = 0.0f;
  float fogEndDistance = 300.0f;
};
