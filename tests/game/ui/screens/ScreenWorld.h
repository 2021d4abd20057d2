#pragma once

// The real game scene, headless, driven by scripted pointer input and scripted bus records the
// way the skaters and the activities would publish them.

#include <cmath>
#include <functional>
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/HeadlessPlatform.h"
#include "engine/platform/PlatformSystem.h"
#include "engine/store/Store.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/core/GameEvents.h"
#include "game/testkit/GameTestKit.h"

namespace screentest {

class ScreenWorld {
 public:
  // seed writes what the store holds before the scene loads.
  explicit ScreenWorld(int levelsCompleted = 3,
                       const std::function<void(engine::Store&)>& seed = {}) {
    engine::Resources::SetContentRoot(AXEL_ASSETS_DIR);
    world.Store().SetInt("LevelsCleared", levelsCompleted);
    if (seed) seed(world.Store());
    scene = world.Enter("Game");
    world.engine.Frame();
  }

  template <typename T>
  T& Find() {
    T* found = scene->FindObjectOfType<T>(true);
    if (found == nullptr) throw std::runtime_error("the game scene has no such component");
    return *found;
  }

  engine::HeadlessPlatform& Platform() {
    return *world.engine.GetSystem<engine::PlatformSystem>()->BackendAs<engine::HeadlessPlatform>();
  }

  // Where a widget's middle is on the screen, in pixels.
  glm::vec2 ScreenPoint(const engine::GameObject& widget) {
    auto* rect = widget.GetComponent<engine::ui::RectTransform>();
    const glm::vec3 root = rect->RootMatrix() * glm::vec3(rect->rect().Center(), 1.0f);
    return Find<engine::ui::Canvas>().CanvasToScreen(glm::vec2(root));
  }

  // A finger's tap: down in one frame, up in the next, then a frame for what follows.
  void Tap(const engine::GameObject& widget) {
    Platform().Tap(ScreenPoint(widget));
    Frames(3);
  }

  // The quickest click: down and up between two frames, so that one frame sees both.
  void QuickTap(const engine::GameObject& widget) {
    const glm::vec2 point = ScreenPoint(widget);
    Platform().Press(point);
    Platform().Release(point);
    Frames(3);
  }

  void Frames(int count) { world.engine.RunFrames(count); }
  void Seconds(float seconds) {
    Frames(static_cast<int>(std::ceil(seconds / gametest::kFrame - 1e-3f)));
  }

  // Every record of type R published from now on.
  template <typename R>
  std::vector<R>& Collect() {
    auto list = std::make_shared<std::vector<R>>();
    GameEvents::Receive<R>().Subscribe([list](const R& record) { list->push_back(record); });
    kept_.push_back(list);
    return *list;
  }

  // The game scene's own start-up lines stay out of the test output.
  engine::LogCapture log;
  gametest::GameWorld world;
  engine::Scene* scene = nullptr;

 private:
  std::vector<std::shared_ptr<void>> kept_;
};

}  // namespace screentest
