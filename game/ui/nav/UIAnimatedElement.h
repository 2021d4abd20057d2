#pragma once

#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Ref.h"
#include "game/ui/nav/UIElement.h"

namespace UINavSystem {

// An element with an animation state to play as it comes in and one as it goes out.
class UIAnimatedElement : public UIElement {
 public:
  std::string navInAnim;
  std::string navOutAnim;

  const std::string& NavInAnim() const { return navInAnim; }
  const std::string& NavOutAnim() const { return navOutAnim; }
  engine::Animator* Animator() const { return animator.Get(); }
  void SetAnimator(engine::Animator* value) { animator.Reset(value); }

 protected:
  UIAnimatedElement() = default;

  template <typename Derived, typename Builder>
  static void DescribeAnimated(Builder& type) {
    type.Field("navInAnim", static_cast<std::string Derived::*>(&UIAnimatedElement::navInAnim));
    type.Field("navOutAnim", static_cast<std::string Derived::*>(&UIAnimatedElement::navOutAnim));
  }

  engine::Ref<engine::Animator> animator;
};

}  // namespace UINavSystem
