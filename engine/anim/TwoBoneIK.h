#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {

class AnimationSystem;
class Transform;
template <typename T>
class TypeBuilder;

// An arm or leg (upper, lower, end: shoulder, elbow, hand) bent so that its end reaches a
// target, solved exactly in the plane the hint picks. The animation system solves every
// enabled chain after the animators have posed the frame, so the chain is layered on top of
// the animation; at weight 0 the bones keep the animated pose, and as the weight rises the end
// moves along the straight line from its animated place to the target.
class TwoBoneIK : public Component {
 public:
  struct Solution {
    glm::vec3 middle{0.0f};  // where the lower bone's joint goes
    glm::vec3 end{0.0f};     // where the end goes: the goal, or as near it as the chain reaches
    bool reached = false;
  };

  // The joints for a chain whose joints stand at root, middle and end to reach goal. The bend
  // goes toward hint where given, else the way the chain already bends. A goal out of reach
  // gives the straight chain pointing at it.
  static Solution SolvePositions(const glm::vec3& root, const glm::vec3& middle,
                                 const glm::vec3& end, const glm::vec3& goal,
                                 const std::optional<glm::vec3>& hint = std::nullopt);

  // Fields: "upper", "lower", "end", "target", "hint", "effector", "weight", "rotationWeight".
  static void Describe(TypeBuilder<TwoBoneIK>& type);

  // The chain, below or beside this object.
  Ref<Transform> upper;
  Ref<Transform> lower;
  Ref<Transform> end;
  // Where the end goes, and (optionally) what the middle joint bends toward.
  Ref<Transform> target;
  Ref<Transform> hint;
  // The name an IKInteraction knows this chain by ("LeftHand").
  std::string effector;

  float Weight() const { return weight_; }
  // Clamped to [0, 1].
  void SetWeight(float weight);
  // How far the end also takes the target's rotation, scaled by the weight.
  float RotationWeight() const { return rotationWeight_; }
  void SetRotationWeight(float weight);

  // Bends the chain toward the target for this frame's pose; the animation system calls it.
  void Solve();

  void OnEnable() override;
  void OnDisable() override;

 private:
  // Puts back the pose this chain was bent from when nothing else has written the bones since,
  // so that a chain nobody animates does not creep further each frame.
  void RestoreBase(Transform& upperBone, Transform& lowerBone, Transform& endBone);

  float weight_ = 1.0f;
  float rotationWeight_ = 0.0f;
  AnimationSystem* system_ = nullptr;
  bool wrote_ = false;
  glm::quat base_[3];
  glm::quat written_[3];
};

}  // namespace engine
