#pragma once

#include "engine/core/Component.h"
#include "engine/ui/UiEvent.h"

namespace engine {
template <typename T>
class TypeBuilder;
}

namespace QuillLibrary {

// Fires its listeners a set time after each time its object is switched off. The wait runs
// on the main loop's timers, which go on while the object is off.
class OnDisabled : public engine::Component {
 public:
  // Bound by code, like a button's click listeners: documents cannot name callbacks.
  engine::ui::UiEvent<> disabled;
  float delayTime = 0.0f;

  static void Describe(engine::TypeBuilder<OnDisabled>& type);

  void OnDisable() override;
  void WaitToInvoke();
};

}  // namespace QuillLibrary
