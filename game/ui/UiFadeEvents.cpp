/*
 * Records the opacity of the graphics below the object at creation, then fades them when animation
 * events arrive. OnCreate must run first, because FadeTo works from the list it fills.
 */
#include "game/ui/UiFadeEvents.h"

#include "engine/core/GameObject.h"
#include "engine/serial/TypeBuilder.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiTweens.h"

void UiFadeEvents::Describe(engine::TypeBuilder<UiFadeEvents>& type) {
  type.Field("startHidden", &UiFadeEvents::startHidden);
}

void UiFadeEvents::OnCreate() {
  for (engine::ui::Graphic* graphic :
       gameObject()->GetComponentsInChildren<engine::ui::Graphic>(true)) {
    // The opacity is saved before startHidden clears it; otherwise a later fade in would aim for
    // 0.
    graphics.push_back({engine::Ref<engine::ui::Graphic>(graphic), graphic->color.a, {}});
    if (startHidden) graphic->color.a = 0.0f;
  }
}

// Returns false for names it does not handle. An argument of 250 gives a fade of 0.25 seconds.
bool UiFadeEvents::OnAnimationEvent(std::string_view function, int argument) {
  if (function != kFadeIn && function != kFadeOut) return false;
  FadeTo(function == kFadeIn, static_cast<float>(argument) / 1000.0f);
  return true;
}

void UiFadeEvents::FadeTo(bool shown, float seconds) {
  for (Faded& faded : graphics) {
    if (!faded.graphic) continue;
    // A fade in flight gives way to the newer one.
    faded.fade.Kill();
    const float alpha = shown ? faded.alpha : 0.0f;
    // A zero or negative duration sets the opacity at once, without a tween.
    if (seconds <= 0.0f) {
      faded.graphic->color.a = alpha;
    } else {
      faded.fade = engine::ui::UiTweens::Fade(*faded.graphic, alpha, seconds);
    }
  }
}
