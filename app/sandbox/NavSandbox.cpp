/*
 * Starts the navigator once on creation, then on each late update spells its screen stack as one
 * line and writes it to the labels whose text differs.
 */
#include "app/sandbox/NavSandbox.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "game/ui/nav/UINavigator.h"
#include "game/ui/nav/UIScreen.h"

namespace axel::sandbox {

void NavSandbox::OnCreate() {
  if (navigator) navigator->Init();
}

void NavSandbox::OnLateUpdate() {
  const std::string text = StackText();
  for (const auto& label : stackLabels) {
    if (label && label->text != text) label->text = text;
  }
}

std::string NavSandbox::StackText() const {
  if (!navigator) return {};
  std::string text;
  for (const auto& screen : navigator->ScreenStack()) {
    if (!screen) continue;
    if (!text.empty()) text += " > ";
    text += screen->gameObject()->Name();
  }
  // A missing navigator gives a blank string, whereas a stack without screens gives "(empty)".
  return text.empty() ? "(empty)" : text;
}

}  // namespace axel::sandbox
