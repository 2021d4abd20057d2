#pragma once

#include "engine/ui/UiEvent.h"
#include "game/core/ILifeCycle.h"
#include "game/ui/nav/View.h"

namespace UINavSystem {

// A screen or a window: it tells whoever is wired to it when it comes up, shows, hides and
// goes away.
class UIElement : public View, public ILifeCycle {
 public:
  struct ElementCallbacks {
    engine::ui::UiEvent<> onInitUEvent;
    engine::ui::UiEvent<> onShowUEvent;
    engine::ui::UiEvent<> onHideUEvent;
    engine::ui::UiEvent<> onDiscardUEvent;

    engine::ui::UiEvent<>& OnInitUEvent() { return onInitUEvent; }
    engine::ui::UiEvent<>& OnShowUEvent() { return onShowUEvent; }
    engine::ui::UiEvent<>& OnHideUEvent() { return onHideUEvent; }
    engine::ui::UiEvent<>& OnDiscardUEvent() { return onDiscardUEvent; }
  };

  engine::ui::UiEvent<UIElement&> OnShowEvent;
  engine::ui::UiEvent<UIElement&> OnHideEvent;

  ElementCallbacks& Callbacks() { return callbacks; }

  void Toggle(bool state) override;
  void Init() override;
  // Destroys the element's object at the end of the frame.
  void Discard() override;

 protected:
  UIElement() = default;

  ElementCallbacks callbacks;
};

}  // namespace UINavSystem
