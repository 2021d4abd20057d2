#pragma once

#include <glm/glm.hpp>

#include "engine/core/Ref.h"

namespace engine {
class GameObject;
}

namespace engine::ui {

class Canvas;

// One pointer's story from press to release, as the handlers see it. Positions are screen
// pixels from the lower left.
struct PointerEventData {
  glm::vec2 position{0.0f};
  glm::vec2 pressPosition{0.0f};
  glm::vec2 delta{0.0f};  // since the last event
  // What was hit when the press began, and the objects handling the press and the drag.
  Ref<GameObject> rawPointerPress;
  Ref<GameObject> pointerPress;
  Ref<GameObject> pointerDrag;
  Ref<GameObject> pointerEnter;
  bool dragging = false;
  bool eligibleForClick = false;
  // Screen pixels per canvas unit where the press began, to turn movement into canvas units.
  float scaleFactor = 1.0f;
};

// The events a component can take. An event goes to the object that was hit, or the nearest
// parent with a component that takes it; every such component of that object gets it.
class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& event) = 0;
};
class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& event) = 0;
};
// A press and a release on the same object, without a drag in between.
class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& event) = 0;
};
class IPointerEnterHandler {
 public:
  virtual ~IPointerEnterHandler() = default;
  virtual void OnPointerEnter(PointerEventData& event) = 0;
};
class IPointerExitHandler {
 public:
  virtual ~IPointerExitHandler() = default;
  virtual void OnPointerExit(PointerEventData& event) = 0;
};
// At the press, before any drag: a scroll view stops coasting here.
class IInitializePotentialDragHandler {
 public:
  virtual ~IInitializePotentialDragHandler() = default;
  virtual void OnInitializePotentialDrag(PointerEventData& event) = 0;
};
class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnBeginDrag(PointerEventData& /*event*/) {}
  virtual void OnDrag(PointerEventData& event) = 0;
  virtual void OnEndDrag(PointerEventData& /*event*/) {}
};
// Focus: a text field is selected by a press on it and deselected by a press elsewhere.
class ISelectHandler {
 public:
  virtual ~ISelectHandler() = default;
  virtual void OnSelect() = 0;
  virtual void OnDeselect() = 0;
};

}  // namespace engine::ui
