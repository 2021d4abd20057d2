#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/UiEvent.h"

namespace engine {
template <typename T>
class TypeBuilder;
}
namespace engine::ui {
class Button;
class Image;
class Slider;
class Sprite;
}  // namespace engine::ui

// A two-state switch on a button: the knob slides over, the background changes, listeners
// hear the new state. Setting the state it already has plays it all again.
class ToggleButton : public engine::Component {
 public:
  static constexpr float kSlideSeconds = 0.2f;

  engine::Ref<engine::ui::Slider> slider;
  engine::Ref<engine::ui::Image> bgImage;
  engine::Ref<engine::ui::Sprite> sprOff;
  engine::Ref<engine::ui::Sprite> sprOn;
  engine::ui::UiEvent<bool> OnToggle;

  engine::ui::Button* Button() const { return button.Get(); }
  bool State() const { return state; }
  void SetState(bool value);
  void Toggle() { SetState(!state); }

  void OnFirstFrame() override;

  static void Describe(engine::TypeBuilder<ToggleButton>& type);

 private:
  engine::Ref<engine::ui::Button> button;
  bool state = false;
};
