/*
 * Carries out one navigation action per click, chosen by which fields are set: closing its window
 * comes first, then opening one from a template, then moving between screens.
 */
#include "app/sandbox/NavButton.h"

#include "engine/core/GameObject.h"
#include "engine/serial/Template.h"
#include "engine/ui/Button.h"
#include "game/ui/nav/UIEventEmmiter.h"
#include "game/ui/nav/UIScreen.h"
#include "game/ui/nav/UIWindow.h"

namespace axel::sandbox {

void NavButton::OnFirstFrame() {
  if (auto* button = GetComponent<engine::ui::Button>()) {
    button->onClick.AddListener([this] { Click(); });
  }
}

void NavButton::Click() {
  if (closeWindow) {
    auto* window = GetComponentInParent<UINavSystem::UIWindow>();
    if (window == nullptr) return;
    // The screen is told before the window is discarded; without a screen above it, the window is
    // still discarded.
    if (auto* host = window->GetComponentInParent<UINavSystem::UIScreen>()) {
      host->DismissWindow(window);
    }
    window->Discard();
  } else if (windowTemplate) {
    // Without a screen nothing opens, and the emitter is not tried instead.
    if (screen) screen->CreateWindow(*windowTemplate);
  } else if (emitter) {
    if (back) {
      emitter->NavigateBack();
    } else {
      emitter->NavigateToScreen(screen.Get());
    }
  }
}

}  // namespace axel::sandbox
