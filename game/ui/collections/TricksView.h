#pragma once

#include "engine/core/Ref.h"
#include "game/ui/collections/CollectionView.h"

namespace engine {
class GameObject;
template <typename T>
class TypeBuilder;
}  // namespace engine

// The tricks menu's widgets: the shared ones and the grid.
class TricksView : public CollectionView {
 public:
  engine::Ref<engine::GameObject> tricksHolder;

  engine::GameObject* TricksHolder() const { return tricksHolder.Get(); }

  static void Describe(engine::TypeBuilder<TricksView>& type);
};
