#pragma once

namespace engine {
class Transform;
}

namespace QuillLibrary {

// Chores on a transform's children.
class TransformExt {
 public:
  // Every child, from the last to the first: at the end of the frame, or at once.
  static void DestroyAllChildren(engine::Transform& transform);
  static void DestroyImmediateAllChildren(engine::Transform& transform);
};

}  // namespace QuillLibrary
