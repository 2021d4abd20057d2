#pragma once

#include "game/ui/nav/UIElement.h"

namespace UINavSystem {

// A pop-up a screen hosts below its window holder.
class UIWindow : public UIElement {
 public:
  void Init() override;
  void Discard() override;
};

}  // namespace UINavSystem
