/*
 * Destroys a transform's children from the highest index down, so that a removal at once does not
 * shift the children still to be visited.
 */
#include "game/util/TransformExt.h"

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"

namespace QuillLibrary {

void TransformExt::DestroyAllChildren(engine::Transform& transform) {
  for (size_t i = transform.ChildCount(); i > 0; --i)
    engine::Destroy(transform.GetChild(i - 1)->gameObject());
}

void TransformExt::DestroyImmediateAllChildren(engine::Transform& transform) {
  for (size_t i = transform.ChildCount(); i > 0; --i)
    engine::DestroyImmediate(transform.GetChild(i - 1)->gameObject());
}

}  // namespace QuillLibrary
