/*
 * Builds a headless engine whose canvas UI tests fill with elements and then drive with a pointer.
 * The constructor adds the systems first, because Platform() looks one of them up, and reports the
 * display before the canvas is created. The pointer helpers turn canvas units into screen pixels
 * and then run one frame, so a test can check the result as soon as a call returns.
 */
#include "engine/ui/support/UiWorld.h"

#include "engine/core/Scene.h"
#include "engine/platform/PlatformSystem.h"
#include "engine/platform/Screen.h"
#include "engine/setup/StandardSystems.h"

namespace engine::ui::test {

UiWorld::UiWorld(glm::ivec2 screen) : engine_({.fixedFrameTime = 1.0f / 60.0f, .seed = 1}) {
  AddStandardSystems(engine_, {.headless = true});
  Platform().SetResolution(screen.x, screen.y, false);
  Screen::Report(Platform().Display());
  GameObject* root = engine_.ActiveScene()->CreateGameObject("Canvas");
  root->AddComponent<RectTransform>();
  canvas_ = root->AddComponent<Canvas>();
  engine_.RunFrames(1);
}

UiWorld::~UiWorld() = default;

HeadlessPlatform& UiWorld::Platform() {
  return *engine_.GetSystem<PlatformSystem>()->BackendAs<HeadlessPlatform>();
}

GameObject& UiWorld::Element(const std::string& name, GameObject* parent, glm::vec2 at,
                             glm::vec2 size) {
  // A null parent puts the element directly on the canvas.
  GameObject* object = engine_.ActiveScene()->CreateGameObject(
      name, parent != nullptr ? parent : canvas_->gameObject());
  auto* box = object->AddComponent<RectTransform>();
  box->SetAnchors({0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f});
  box->anchoredPosition = at;
  box->sizeDelta = size;
  return *object;
}

void UiWorld::Press(glm::vec2 at) {
  // With a scale factor of 2, the canvas point (10, 20) is pressed at pixel (20, 40).
  Platform().Press(at * canvas_->ScaleFactor());
  engine_.RunFrames(1);
}

void UiWorld::MoveTo(glm::vec2 at) {
  Platform().Move(at * canvas_->ScaleFactor());
  engine_.RunFrames(1);
}

void UiWorld::Release(glm::vec2 at) {
  Platform().Release(at * canvas_->ScaleFactor());
  engine_.RunFrames(1);
}

void UiWorld::Tap(glm::vec2 at) {
  Press(at);
  Release(at);
}

}  // namespace engine::ui::test
