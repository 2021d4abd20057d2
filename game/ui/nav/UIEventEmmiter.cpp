/*
 * Passes button calls on to the navigator's stack. The calls only edit that stack; the navigator
 * changes what is visible when it next updates.
 */
#include "game/ui/nav/UIEventEmmiter.h"

#include "game/ui/nav/UINavigator.h"
#include "game/ui/nav/UIScreen.h"

namespace UINavSystem {

void UIEventEmmiter::NavigateToScreen(UIScreen* screen) {
  UINavigator* navigator = UINavigator::Instance();
  if (screen == nullptr || navigator == nullptr) return;
  navigator->Push(*screen);
}

void UIEventEmmiter::NavigateBack() {
  if (UINavigator* navigator = UINavigator::Instance()) navigator->Pop();
}

}  // namespace UINavSystem
