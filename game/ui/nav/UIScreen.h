#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "game/ui/nav/UIAnimatedElement.h"

namespace engine {
class Template;
template <typename T>
class TypeBuilder;
}  // namespace engine
namespace engine::ui {
class RectTransform;
}

namespace UINavSystem {

class UIWindow;

// One page of the navigator's stack; it may host windows over itself.
class UIScreen : public UIAnimatedElement {
 public:
  engine::Ref<engine::ui::RectTransform> windowHolder;
  std::vector<engine::Ref<UIWindow>> windows;

  void OnCreate() override;
  // Brings the screen up and shows it.
  void Init() override;

  // The new window, already initialised; none when the template holds no window or the copy
  // cannot be made (the copy is then not kept).
  UIWindow* CreateWindow(const engine::Template& windowTemplate);
  // Forgets the window; closing it (hiding or discarding) is its owner's choice.
  void DismissWindow(UIWindow* window);

  static void Describe(engine::TypeBuilder<UIScreen>& type);
};

}  // namespace UINavSystem
