#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "game/ui/View.h"

namespace engine {
class GameObject;
template <typename T>
class TypeBuilder;
}  // namespace engine

// The tutorial overlay: one pointing hand per onboarding step.
class OBView : public View {
 public:
  std::vector<engine::Ref<engine::GameObject>> hands;

  const std::vector<engine::Ref<engine::GameObject>>& Hands() const { return hands; }

  static void Describe(engine::TypeBuilder<OBView>& type);
};
