#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/physics/Rigidbody.h"

namespace engine {
template <typename T>
class TypeBuilder;
}

// A fruit on an obstacle that bursts when the player hits it: its pieces, held kinematic until
// then, are thrown apart by an explosion centred on the melon and a splash plays.
class Melon : public engine::Component {
 public:
  float force = 0.0f;
  float radius = 0.0f;
  engine::Ref<engine::GameObject> splashVFX;
  // The pieces: the active rigid bodies below the melon, taken on its first frame.
  std::vector<engine::Ref<engine::Rigidbody>> rbList;

  void OnFirstFrame() override;
  void Explosion();

  static void Describe(engine::TypeBuilder<Melon>& type);
};
