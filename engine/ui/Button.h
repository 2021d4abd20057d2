#pragma once

#include <functional>

#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {
template <typename T>
class TypeBuilder;
}

namespace engine::ui {

// A press-and-release target: its click listeners run when a press that began on it is
// released on it, unless it is not interactable or the press turned into a drag. Widgets that
// also report the press, release or exit derive from it and call its handlers.
class Button : public Selectable, public IPointerClickHandler {
 public:
  UiEvent<> onClick;

  static void Describe(TypeBuilder<Button>& type);

  void OnPointerClick(PointerEventData& event) override;
  // What a click does, for code that presses the button itself.
  void Press();

  // Runs on every click of every button before its listeners (a tap's sound); empty for none.
  static void SetClickFeedback(std::function<void()> feedback);
};

}  // namespace engine::ui
