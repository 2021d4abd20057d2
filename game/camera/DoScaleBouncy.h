#pragma once

#include "engine/core/Component.h"

namespace engine {
template <typename T>
class TypeBuilder;
}

// Grows its object to `factor` times its size over half a second, again and again from the
// starting size, for as long as the object exists.
class DoScaleBouncy : public engine::Component {
 public:
  static constexpr float kPeriod = 0.5f;

  float factor = 1.25f;

  static void Describe(engine::TypeBuilder<DoScaleBouncy>& type);

  void OnFirstFrame() override;
};
