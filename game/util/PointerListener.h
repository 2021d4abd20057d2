#pragma once

#include "engine/ui/Button.h"
#include "engine/ui/UiEvent.h"

namespace engine {
template <typename T>
class TypeBuilder;
}

namespace QuillLibrary {

// A button that also tells of the press, the release and the pointer leaving: hold-to-charge
// buttons, press-and-slide pads. The ordinary button handling runs after each.
class PointerListener : public engine::ui::Button {
 public:
  // Bound by code, like the click listeners: documents cannot name callbacks.
  engine::ui::UiEvent<> onPointerDown;
  engine::ui::UiEvent<> onPointerUp;
  engine::ui::UiEvent<> onPointerExit;

  static void Describe(engine::TypeBuilder<PointerListener>& type);

  void OnPointerDown(engine::ui::PointerEventData& event) override;
  void OnPointerUp(engine::ui::PointerEventData& event) override;
  void OnPointerExit(engine::ui::PointerEventData& event) override;

 private:
  // A press began on this button while it was interactable and has not ended yet.
  bool clicked = false;
};

}  // namespace QuillLibrary
