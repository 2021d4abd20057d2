#pragma once

#include "engine/core/Component.h"

namespace UINavSystem {

class UIScreen;

// What buttons call to move between screens.
class UIEventEmmiter : public engine::Component {
 public:
  // A missing screen, or no navigator in the scene, is ignored.
  void NavigateToScreen(UIScreen* screen);
  // Nothing happens on an empty stack.
  void NavigateBack();
};

}  // namespace UINavSystem
