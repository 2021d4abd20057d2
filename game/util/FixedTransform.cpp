/*
 * Writes the pinned parts of the pose back over the object's transform. The three update hooks
 * call Apply with their own phase, and a part is written only when its updateType equals that
 * phase. No hook passes None, so a part left at None is never touched.
 */
#include "game/util/FixedTransform.h"

#include "engine/core/Transform.h"
#include "engine/serial/TypeBuilder.h"

namespace QuillLibrary {

void FixedTransform::FixedData::Describe(engine::TypeBuilder<FixedData>& type) {
  type.Field("updateType", &FixedData::updateType);
  type.Field("value", &FixedData::value);
}

void FixedTransform::Describe(engine::TypeBuilder<FixedTransform>& type) {
  type.Field("fixedPosition", &FixedTransform::fixedPosition);
  type.Field("fixedRotation", &FixedTransform::fixedRotation);
  type.Field("fixedScale", &FixedTransform::fixedScale);
}

void FixedTransform::Apply(UpdateType phase) {
  engine::Transform& self = *transform();
  if (fixedPosition.updateType == phase) self.SetPosition(fixedPosition.value);
  if (fixedRotation.updateType == phase) self.SetEulerAngles(fixedRotation.value);
  if (fixedScale.updateType == phase) {
    const engine::Transform* parent = self.parent();
    const glm::vec3 parentScale = parent != nullptr ? parent->localScale() : glm::vec3(1.0f);
    // A parent flattened to zero along an axis leaves that axis as it is rather than infinite.
    glm::vec3 scale = self.localScale();
    for (int axis = 0; axis < 3; ++axis) {
      // Dividing cancels the parent's scale: a value of 1 under a parent scaled by 2 gives a local
      // 0.5. Only the direct parent counts, not those above it.
      if (parentScale[axis] != 0.0f) scale[axis] = fixedScale.value[axis] / parentScale[axis];
    }
    self.SetLocalScale(scale);
  }
}

}  // namespace QuillLibrary
