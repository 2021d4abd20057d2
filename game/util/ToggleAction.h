#pragma once

#include "engine/core/Component.h"
#include "engine/ui/UiEvent.h"

namespace engine {
template <typename T>
class TypeBuilder;
}

namespace QuillLibrary {

// A two-state switch for designer-wired actions. toggleOn says what the next call does: fire
// the on listeners (set) or the off listeners (clear); each call then flips it.
class ToggleAction : public engine::Component {
 public:
  bool toggleOn = true;
  // Bound by code, like a button's click listeners: documents cannot name callbacks.
  engine::ui::UiEvent<> onEvents;
  engine::ui::UiEvent<> offEvents;

  static void Describe(engine::TypeBuilder<ToggleAction>& type);

  void CallNextToggleableAction();
  // Says which state the switch is in now (true: on), so that the next call leaves it.
  void SetNextState(bool nextState) { toggleOn = !nextState; }
  void CallOffActionIfOn();
};

}  // namespace QuillLibrary
