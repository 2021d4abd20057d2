#pragma once

#include "engine/core/Component.h"
#include "engine/ui/UiEvent.h"

namespace engine {
template <typename T>
class TypeBuilder;
}

namespace QuillLibrary {

// Fires its listeners a set time after each time its object is switched on.
class OnEnabled : public engine::Component {
 public:
  // Bound by code, like a button's click listeners: documents cannot name callbacks.
  engine::ui::UiEvent<> enable;
  float delayTime = 0.0f;  // seconds of game time

  static void Describe(engine::TypeBuilder<OnEnabled>& type);

  void OnEnable() override;
  void WaitToInvoke();
};
}  // namespace QuillLibrary
