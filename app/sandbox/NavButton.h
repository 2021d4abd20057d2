#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Template;
}
namespace UINavSystem {
class UIEventEmmiter;
class UIScreen;
}  // namespace UINavSystem

namespace axel::sandbox {

// What one button of the navigation demo does, wired in the scene: go to a screen, go back,
// open a window over a screen, or close the window it sits in.
class NavButton final : public engine::Component {
 public:
  engine::Ref<UINavSystem::UIEventEmmiter> emitter;
  engine::Ref<UINavSystem::UIScreen> screen;  // pushed; with a window template, its host
  engine::Ref<engine::Template> windowTemplate;
  bool back = false;
  bool closeWindow = false;

  void OnFirstFrame() override;
  void Click();
};

}  // namespace axel::sandbox
