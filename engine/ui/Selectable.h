#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/serial/Color.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerHandlers.h"

namespace engine::ui {

// A widget the player presses: it tints (and squashes) its target graphic while pressed, and
// dims it while not interactable; a widget that is not interactable ignores presses.
class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
 public:
  Ref<Graphic> targetGraphic;  // the widget's own image when empty
  Color normalColor{1.0f, 1.0f, 1.0f, 1.0f};
  Color pressedColor{0.82f, 0.82f, 0.82f, 1.0f};
  Color disabledColor{0.62f, 0.62f, 0.62f, 0.55f};
  // The target's scale while pressed; the press pops in and out over a few frames.
  float pressedScale = 0.94f;

  bool Interactable() const { return interactable_; }
  void SetInteractable(bool interactable);
  bool IsPressed() const { return pressed_ && inside_; }

  void OnEnable() override;
  void OnDisable() override;
  void OnUpdate() override;

  void OnPointerDown(PointerEventData& event) override;
  void OnPointerUp(PointerEventData& event) override;
  void OnPointerEnter(PointerEventData& event) override;
  void OnPointerExit(PointerEventData& event) override;

  Graphic* Target() const;

 protected:
  template <typename T, typename Builder>
  static void DescribeSelectable(Builder& type) {
    type.Field("interactable", &Selectable::Interactable, &Selectable::SetInteractable);
    type.Field("targetGraphic", static_cast<Ref<Graphic> T::*>(&Selectable::targetGraphic));
    type.Field("normalColor", static_cast<Color T::*>(&Selectable::normalColor));
    type.Field("pressedColor", static_cast<Color T::*>(&Selectable::pressedColor));
    type.Field("disabledColor", static_cast<Color T::*>(&Selectable::disabledColor));
    type.Field("pressedScale", static_cast<float T::*>(&Selectable::pressedScale));
  }
  // Applies the state to the target at once (no easing).
  void SnapVisuals();

 private:
  Color StateColor() const;
  float StateScale() const;

  bool interactable_ = true;
  bool pressed_ = false;
  bool inside_ = false;
  float shownScale_ = 1.0f;
};

}  // namespace engine::ui
