/*
 * Holds the parts of the flag panel and hands them out as plain pointers, null where a reference
 * is unset.
 */
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
class Transform;
template <typename T>
class TypeBuilder;
}  // namespace engine
namespace engine::ui {
class Button;
}

// The small flag button and the panel of flags it opens.
class FlagSelectorView : public engine::Component {
 public:
  // FlagSelectorController opens and closes the panel by switching this object on and off.
  engine::Ref<engine::GameObject> holder;
  // Parent of the flag buttons made at run time; without it none are built.
  engine::Ref<engine::Transform> flagHolder;
  engine::Ref<engine::ui::Button> openMenuBtn;
  engine::Ref<engine::ui::Button> closeBtn;

  engine::GameObject* Holder() const { return holder.Get(); }
  engine::Transform* FlagHolder() const { return flagHolder.Get(); }
  engine::ui::Button* OpenMenuBtn() const { return openMenuBtn.Get(); }
  engine::ui::Button* CloseBtn() const { return closeBtn.Get(); }

  static void Describe(engine::TypeBuilder<FlagSelectorView>& type);
};
