#pragma once

#include "engine/core/Component.h"
#include "engine/ui/UiEvent.h"

// The root of one screen: it holds the screen's widgets for its controller and shows or hides
// the screen's object. Showing a visible view runs its show hooks again.
class View : public engine::Component {
 public:
  engine::ui::UiEvent<> OnShow;
  engine::ui::UiEvent<> OnHide;

  virtual void Show();
  virtual void Hide();

 protected:
  View() = default;
};
