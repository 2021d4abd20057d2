#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Material.h"

namespace engine {
template <typename T>
class TypeBuilder;
}

// Paints a stage's background: every building in one material and every backdrop quad in
// another, so that the environment decides the colours and the shapes still batch together.
class StageBG : public engine::Component {
 public:
  std::vector<engine::Ref<engine::GameObject>> bgBuildings;
  engine::Ref<engine::Material> buildingsColor;
  std::vector<engine::Ref<engine::GameObject>> bgQuads;
  engine::Ref<engine::Material> quadsMaterials;

  // Gives each listed object's mesh renderer its group's material. A group whose material is
  // not set keeps the looks it has rather than drawing nothing.
  void ApplySettings();

  static void Describe(engine::TypeBuilder<StageBG>& type);
};
