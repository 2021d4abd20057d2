#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/serial/Color.h"

namespace engine {
template <typename T>
class TypeBuilder;
}

// Dresses one member of the rink's audience in a colour of its own, between two colours.
class RinkRandomAudience : public engine::Component {
 public:
  engine::Ref<engine::MeshRenderer> meshRenderer;
  std::vector<engine::Ref<engine::Material>> materialList;
  engine::Color fromColor;
  engine::Color toColor;

  static void Describe(engine::TypeBuilder<RinkRandomAudience>& type);

  void OnFirstFrame() override { SelectRandomColor(); }

  // A material of the renderer's own, copied from its shared one, in a colour drawn between
  // fromColor and toColor.
  void SelectRandomColor();
  // One of materialList; an empty list fails.
  void SelectRandomMaterial();
};
