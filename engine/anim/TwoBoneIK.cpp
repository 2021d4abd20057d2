/*
 * Bends a three-joint limb so that its end meets a target, and undoes that bend before the next
 * one. SolvePositions is pure geometry: it works out where the joints should stand. Solve reads
 * the bones, asks it for those places and turns the upper bone, then the lower, then optionally
 * the end. Solve also records the local rotations from before and after its work; RestoreBase uses
 * them to bring back the earlier pose on the next Solve or on disable.
 */
#include "engine/anim/TwoBoneIK.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimationSystem.h"
#include "engine/core/Transform.h"
#include "engine/serial/TypeBuilder.h"

namespace engine {
namespace {

constexpr float kTiny = 1e-6f;

// Expects a unit axis. The second vector must not be nearly parallel to it, or the cross product
// would vanish: for the axis (0, 1, 0) the x axis is used, giving (0, 0, -1).
glm::vec3 AnyPerpendicular(const glm::vec3& axis) {
  const glm::vec3 other =
      std::abs(axis.y) < 0.9f ? glm::vec3(0.0f, 1.0f, 0.0f) : glm::vec3(1.0f, 0.0f, 0.0f);
  return glm::normalize(glm::cross(axis, other));
}

// The shortest rotation taking direction from onto direction to.
glm::quat RotationBetween(const glm::vec3& from, const glm::vec3& to) {
  const float fromLength = glm::length(from);
  const float toLength = glm::length(to);
  if (fromLength < kTiny || toLength < kTiny) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  const glm::vec3 u = from / fromLength;
  const glm::vec3 v = to / toLength;
  const float d = glm::dot(u, v);
  if (d > 1.0f - kTiny) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  // Opposite directions have a zero cross product, and the quaternion below would be all zeros and
  // could not be normalised. A half turn about any perpendicular does the job.
  if (d < -1.0f + kTiny) return glm::angleAxis(glm::pi<float>(), AnyPerpendicular(u));
  const glm::vec3 axis = glm::cross(u, v);
  // 1 + dot and the cross product are the half-angle quaternion up to scale, so normalising is
  // enough without trigonometry. At 90 degrees w is 1 / sqrt(2), the cosine of 45 degrees.
  return glm::normalize(glm::quat(1.0f + d, axis.x, axis.y, axis.z));
}

}  // namespace

TwoBoneIK::Solution TwoBoneIK::SolvePositions(const glm::vec3& root, const glm::vec3& middle,
                                              const glm::vec3& end, const glm::vec3& goal,
                                              const std::optional<glm::vec3>& hint) {
  const float upperLength = glm::distance(root, middle);
  const float lowerLength = glm::distance(middle, end);
  glm::vec3 toGoal = goal - root;
  float distance = glm::length(toGoal);
  if (distance < kTiny) {
    // A goal on the root has no direction of its own; keep the chain's.
    toGoal = end - root;
    distance = glm::length(toGoal);
    if (distance < kTiny) toGoal = middle - root;
  }
  const glm::vec3 axis =
      glm::length(toGoal) > kTiny ? glm::normalize(toGoal) : glm::vec3(0.0f, -1.0f, 0.0f);

  const float reach = upperLength + lowerLength;
  // The end cannot come nearer the root than the difference of the bone lengths: bones of 0.3 and
  // 0.25 cover distances from 0.05 to 0.55.
  const float closest = std::abs(upperLength - lowerLength);
  // Measured afresh, because toGoal may have been replaced by the chain's own direction above.
  const float actual = glm::length(goal - root);
  Solution solution;
  solution.reached = actual <= reach + 1e-4f && actual >= closest - 1e-4f;
  const float clamped = std::clamp(actual, closest, reach);

  glm::vec3 bend = (hint ? *hint : middle) - root;
  // Removing the part along the axis leaves the sideways direction in which the middle joint moves
  // out.
  bend -= glm::dot(bend, axis) * axis;
  if (glm::length(bend) < kTiny) {
    // A hint on the line to the goal (or a straight chain) leaves the plane open; fall back on
    // the chain's own bend, then on any.
    bend = middle - root;
    bend -= glm::dot(bend, axis) * axis;
  }
  bend = glm::length(bend) > kTiny ? glm::normalize(bend) : AnyPerpendicular(axis);

  float cosine = 1.0f;
  if (upperLength > kTiny && clamped > kTiny) {
    // The law of cosines gives the angle at the root. For bones 3 and 4 and a distance of 5 the
    // cosine is (9 + 25 - 16) / 30 = 0.6 and the sine 0.8, so the middle stands 1.8 along the axis
    // and 2.4 to the side.
    cosine = (upperLength * upperLength + clamped * clamped - lowerLength * lowerLength) /
             (2.0f * upperLength * clamped);
  }
  // Rounding can carry a straight or folded chain slightly past 1 or -1.
  cosine = std::clamp(cosine, -1.0f, 1.0f);
  const float sine = std::sqrt(std::max(0.0f, 1.0f - cosine * cosine));
  solution.middle = root + upperLength * (cosine * axis + sine * bend);
  solution.end = root + clamped * axis;
  return solution;
}

void TwoBoneIK::Describe(TypeBuilder<TwoBoneIK>& type) {
  type.Field("upper", &TwoBoneIK::upper);
  type.Field("lower", &TwoBoneIK::lower);
  type.Field("end", &TwoBoneIK::end);
  type.Field("target", &TwoBoneIK::target);
  type.Field("hint", &TwoBoneIK::hint);
  type.Field("effector", &TwoBoneIK::effector);
  // Bound through the setters, so values read from data are clamped too.
  type.Field("weight", &TwoBoneIK::Weight, &TwoBoneIK::SetWeight);
  type.Field("rotationWeight", &TwoBoneIK::RotationWeight, &TwoBoneIK::SetRotationWeight);
}

void TwoBoneIK::SetWeight(float weight) {
  weight_ = std::isfinite(weight) ? std::clamp(weight, 0.0f, 1.0f) : 0.0f;
}

void TwoBoneIK::SetRotationWeight(float weight) {
  rotationWeight_ = std::isfinite(weight) ? std::clamp(weight, 0.0f, 1.0f) : 0.0f;
}

void TwoBoneIK::OnEnable() {
  system_ = AnimationSystem::Current();
  if (system_ != nullptr) system_->Add(*this);
}

void TwoBoneIK::OnDisable() {
  if (system_ != nullptr) system_->Remove(*this);
  system_ = nullptr;
  if (Transform* u = upper.Get(); u != nullptr && lower && end) RestoreBase(*u, *lower, *end);
  wrote_ = false;
}

// Works bone by bone: a rotation that still equals what Solve wrote goes back to its base, while
// one changed since, for example by an animator, is kept.
void TwoBoneIK::RestoreBase(Transform& upperBone, Transform& lowerBone, Transform& endBone) {
  if (!wrote_) return;
  Transform* bones[3] = {&upperBone, &lowerBone, &endBone};
  for (int i = 0; i < 3; ++i) {
    if (bones[i]->localRotation() == written_[i]) bones[i]->SetLocalRotation(base_[i]);
  }
}

void TwoBoneIK::Solve() {
  Transform* upperBone = upper.Get();
  Transform* lowerBone = lower.Get();
  Transform* endBone = end.Get();
  if (upperBone == nullptr || lowerBone == nullptr || endBone == nullptr) return;
  // Done before the early return below, so that losing the target or dropping to weight 0 also
  // gives the bones their earlier pose back.
  RestoreBase(*upperBone, *lowerBone, *endBone);
  wrote_ = false;
  const Transform* goal = target.Get();
  if (goal == nullptr || weight_ <= 0.0f) return;

  Transform* bones[3] = {upperBone, lowerBone, endBone};
  for (int i = 0; i < 3; ++i)
    base_[i] = bones[i]->localRotation();
  // Taken before the bones above turn and carry the end with them, so the blend toward the
  // target's rotation starts from the animated one.
  const glm::quat endRotation = endBone->rotation();

  const glm::vec3 root = upperBone->position();
  const glm::vec3 middle = lowerBone->position();
  const glm::vec3 tip = endBone->position();
  // The weight moves the goal rather than blending angles: at 0.25, a target 0.4 away pulls the
  // end 0.1 along the line.
  const glm::vec3 goalPosition = glm::mix(tip, goal->position(), weight_);
  std::optional<glm::vec3> bendHint;
  if (const Transform* h = hint.Get()) bendHint = h->position();
  const Solution solution = SolvePositions(root, middle, tip, goalPosition, bendHint);

  upperBone->SetRotation(RotationBetween(middle - root, solution.middle - root) *
                         upperBone->rotation());
  // Read again because turning the upper bone has moved the joints below it; the old positions
  // would give the lower bone a wrong turn.
  const glm::vec3 movedMiddle = lowerBone->position();
  const glm::vec3 movedTip = endBone->position();
  lowerBone->SetRotation(RotationBetween(movedTip - movedMiddle, solution.end - movedMiddle) *
                         lowerBone->rotation());
  // The hand follows the forearm unless asked to turn toward the way the target faces.
  const float turn = rotationWeight_ * weight_;
  if (turn > 0.0f) endBone->SetRotation(glm::slerp(endRotation, goal->rotation(), turn));

  // Read back from the bones, because RestoreBase compares for exact equality with what they
  // return.
  for (int i = 0; i < 3; ++i)
    written_[i] = bones[i]->localRotation();
  wrote_ = true;
}

}  // namespace engine
