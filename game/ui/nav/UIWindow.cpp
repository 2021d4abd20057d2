/*
 * Passes a window's start and end straight to the element base.
 */
#include "game/ui/nav/UIWindow.h"

namespace UINavSystem {

void UIWindow::Init() {
  UIElement::Init();
}

void UIWindow::Discard() {
  UIElement::Discard();
}

}  // namespace UINavSystem
