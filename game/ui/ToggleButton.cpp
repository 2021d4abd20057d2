/*
 * Turns clicks on the object's own Button into state changes. Toggle goes through SetState, which
 * updates the slider, the background and the listeners together.
 */
#include "game/ui/ToggleButton.h"

#include "engine/serial/TypeBuilder.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UiTweens.h"

void ToggleButton::Describe(engine::TypeBuilder<ToggleButton>& type) {
  type.Field("slider", &ToggleButton::slider);
  type.Field("bgImage", &ToggleButton::bgImage);
  type.Field("sprOff", &ToggleButton::sprOff);
  type.Field("sprOn", &ToggleButton::sprOn);
  type.Field("state", &ToggleButton::state);
}

void ToggleButton::OnFirstFrame() {
  // Without a Button the click stays unwired, but SetState still works when called from code.
  button.Reset(GetComponent<engine::ui::Button>());
  if (button) button->onClick.AddListener([this] { Toggle(); });
}

void ToggleButton::SetState(bool value) {
  // Stored first, so a listener that calls State() reads the new value.
  state = value;
  if (slider) engine::ui::UiTweens::Value(*slider, value ? 1.0f : 0.0f, kSlideSeconds);
  if (bgImage) bgImage->sprite = value ? sprOn : sprOff;
  if (OnToggle.ListenerCount() > 0) OnToggle.Invoke(this, "toggle listener", value);
}
