/*
 * A plain component of references into one skater model, bound through Describe; it holds no
 * logic, and a skater reaches the animator and attachment points through it.
 */
#pragma once

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace engine {
template <typename T>
class TypeBuilder;
}

class AnimEvents;

// What a skater's model hands its skater: the animation controller and a few attachment points.
class PlayerModelRef : public engine::Component {
 public:
  engine::Ref<engine::Animator> anim;
  engine::Ref<engine::GameObject> endTrailVFX;
  engine::Ref<::AnimEvents> animEvents;
  engine::Ref<engine::Transform> hipsParent;

  // The accessors can return null when a reference is empty, so check before use.
  engine::Animator* Anim() const { return anim.Get(); }
  engine::GameObject* EndTrailVFX() const { return endTrailVFX.Get(); }
  engine::Transform* HipsParent() const { return hipsParent.Get(); }

  static void Describe(engine::TypeBuilder<PlayerModelRef>& type);
};
