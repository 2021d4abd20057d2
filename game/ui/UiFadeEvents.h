#pragma once

#include <string_view>
#include <vector>

#include "engine/anim/AnimationEventReceiver.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/tween/Tween.h"

namespace engine {
template <typename T>
class TypeBuilder;
}
namespace engine::ui {
class Graphic;
}

// Lets a widget's animation clips fade it: the clips move and scale the widget, and their
// "FadeIn" and "FadeOut" events (argument: milliseconds) fade every graphic below it to its
// authored opacity or to nothing.
class UiFadeEvents : public engine::Component, public engine::AnimationEventReceiver {
 public:
  static constexpr std::string_view kFadeIn = "FadeIn";
  static constexpr std::string_view kFadeOut = "FadeOut";

  // Invisible until the first fade in (a flash overlay).
  bool startHidden = false;

  void OnCreate() override;
  bool OnAnimationEvent(std::string_view function, int argument) override;

  static void Describe(engine::TypeBuilder<UiFadeEvents>& type);

 private:
  struct Faded {
    engine::Ref<engine::ui::Graphic> graphic;
    float alpha = 1.0f;
    engine::tween::Tween fade;
  };
  void FadeTo(bool shown, float seconds);

  std::vector<Faded> graphics;
};
