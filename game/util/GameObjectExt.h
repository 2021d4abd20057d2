#pragma once

namespace engine {
class GameObject;
}

namespace QuillLibrary {

// Chores on an object and its subtree.
class GameObjectExt {
 public:
  // The object and every descendant, inactive ones included. An out-of-range layer is refused
  // by every object alike, so the subtree stays on one layer.
  static void SetLayerRecursively(engine::GameObject& object, int layer);
};

}  // namespace QuillLibrary
