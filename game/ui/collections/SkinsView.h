#pragma once

#include "engine/core/Ref.h"
#include "game/ui/collections/CollectionView.h"

namespace engine {
class GameObject;
template <typename T>
class TypeBuilder;
}  // namespace engine
namespace engine::ui {
class Button;
class Text;
}  // namespace engine::ui

// The skins menu's widgets: the shared ones, the character steps and the grid.
class SkinsView : public CollectionView {
 public:
  engine::Ref<engine::ui::Button> prevChar;
  engine::Ref<engine::ui::Button> nextChar;
  engine::Ref<engine::GameObject> skinsHolder;

  engine::ui::Button* PrevChar() const { return prevChar.Get(); }
  engine::ui::Button* NextChar() const { return nextChar.Get(); }
  engine::GameObject* SkinsHolder() const { return skinsHolder.Get(); }

  static void Describe(engine::TypeBuilder<SkinsView>& type);
};
