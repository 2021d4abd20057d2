#pragma once

#include <glm/glm.hpp>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Ref.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/UiFrame.h"

namespace engine {
class RenderSystem;
}

namespace engine::ui {

class UiRenderer;

// Turns the pointer into events on the user interface, at the start of each frame right after
// input is sampled, so handlers run before any OnUpdate. The pointer is raycast against the
// raycast targets, top-most first:
//   press       down on the handler above the hit, and potential-drag on the drag handler;
//   move        past dragThreshold (canvas units) begins a drag on the drag handler; when that
//               is not the pressed object (a button inside a scroll view) the press is let go
//               and will not click;
//   release     up on the pressed object, then a click if the release is over it too;
//   hover       enter and exit as the top-most object under the pointer changes.
// A press also moves the focus (selection) to the pressed object, or away from whatever had it.
class EventSystem final : public EngineSystem {
 public:
  static constexpr int kOrder = SystemOrder::kInput + 10;

  // Adds the event system (and, where there is a window, the user-interface drawing and the
  // debug overlay) and registers the widget types with the default registry.
  static void Install(Engine& engine);
  static EventSystem* Current();

  float dragThreshold = 16.0f;

  void OnFrameStart() override;
  void OnRender() override;
  void OnSceneUnloaded(Scene& scene) override;

  // The frame's placement of every graphic; Update() refreshes it (code that reads rects right
  // after changing a layout may call it).
  UiFrame& Frame() { return frame_; }

  // Draw calls the user interface took in the last frame drawn (0 headless).
  int UiDrawCalls() const;

  GameObject* GetUIObjectUnderPointer() const;
  bool IsPointerOverUI() const { return GetUIObjectUnderPointer() != nullptr; }
  // The object under a screen point, top-most raycast target first.
  GameObject* ObjectAt(glm::vec2 screen) const;

  GameObject* CurrentSelected() const { return selected_.Get(); }
  void SetSelectedGameObject(GameObject* object);

  // Feeds one pointer sample (the frame does this from Input); tests may call it directly.
  void ProcessPointer(glm::vec2 position, bool down, bool held, bool up);

 private:
  void Press(glm::vec2 position);
  void Move(glm::vec2 position);
  void Release(glm::vec2 position);
  void Hover(GameObject* hit);
  void EnsureDrawing();
  void Place();
  bool PlacementCurrent() const;

  UiFrame frame_;
  PointerEventData pointer_;
  bool pressed_ = false;
  Ref<GameObject> hovered_;
  Ref<GameObject> selected_;
  bool drawingHooked_ = false;
  uint64_t placedAtLiveChanges_ = ~uint64_t{0};
  glm::ivec2 placedAtScreen_{-1, -1};
  std::shared_ptr<UiRenderer> renderer_;
  RenderSystem* render_ = nullptr;  // set with renderer_
};

// The nearest object, from `from` up through its parents, with a component taking events of
// type H (nullptr when none does).
template <typename H>
GameObject* FindHandlerObject(GameObject* from) {
  for (GameObject* object = from; object != nullptr; object = object->Parent()) {
    if (object->GetLiveComponent<H>() != nullptr) return object;
  }
  return nullptr;
}

// Calls fn on every enabled component of the object that takes events of type H, each at the
// engine boundary. False when the object has none.
template <typename H, typename Fn>
bool ExecuteEvent(GameObject* object, const char* what, Fn&& fn) {
  if (object == nullptr) return false;
  // Taken out first: a handler may add, disable or destroy components of the object.
  std::vector<std::pair<Ref<Component>, H*>> targets;
  const auto handlers = object->ComponentsOf<H>();
  for (size_t i = 0; i < handlers.size(); ++i) {
    if (handlers.ComponentAt(i)->IsActiveAndEnabled()) {
      targets.emplace_back(handlers.ComponentAt(i), handlers[i]);
    }
  }
  for (const auto& [target, handler] : targets) {
    if (!target || !target->IsActiveAndEnabled()) continue;
    CallGuarded(target.Get(), what, [&, handler = handler] { fn(*handler); });
  }
  return !targets.empty();
}

}  // namespace engine::ui
