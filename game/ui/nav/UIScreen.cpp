/*
 * Brings a screen up and manages the windows it hosts. The animator found at creation is what the
 * navigator later plays the in and out states on. Windows are copied from templates, listed and
 * initialised here, while their closing is left to the caller.
 */
#include "game/ui/nav/UIScreen.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/serial/Instantiate.h"
#include "engine/serial/TypeBuilder.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/nav/UIWindow.h"

namespace UINavSystem {

void UIScreen::Describe(engine::TypeBuilder<UIScreen>& type) {
  DescribeAnimated<UIScreen>(type);
  type.Field("windowHolder", &UIScreen::windowHolder);
}

void UIScreen::OnCreate() {
  // Stays null when the object has no animator; the navigator then switches the screen without
  // playing anything.
  animator.Reset(GetComponent<engine::Animator>());
}

void UIScreen::Init() {
  // Init listeners are called before the show listeners that Toggle reaches.
  UIAnimatedElement::Init();
  Toggle(true);
}

UIWindow* UIScreen::CreateWindow(const engine::Template& windowTemplate) {
  // Without a holder the window sits on the screen itself, still inside its canvas.
  engine::Transform* holder =
      (windowHolder ? windowHolder->gameObject() : gameObject())->transform();
  engine::GameObject* copy = engine::Instantiate(windowTemplate, holder);
  if (copy == nullptr) return nullptr;
  auto* window = copy->GetComponent<UIWindow>();
  if (window == nullptr) {
    engine::Log::Error("the window template has no UIWindow on its root object", this);
    engine::DestroyImmediate(copy);
    return nullptr;
  }
  // Listed before Init, so an init listener already finds the window in the list.
  windows.emplace_back(window);
  window->Init();
  return window;
}

void UIScreen::DismissWindow(UIWindow* window) {
  const auto listed = std::find_if(windows.begin(), windows.end(),
                                   [window](const auto& entry) { return entry.Get() == window; });
  if (listed != windows.end()) windows.erase(listed);
}

}  // namespace UINavSystem
