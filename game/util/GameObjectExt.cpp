/*
 * Applies one layer to a whole subtree through a depth-first visit.
 */
#include "game/util/GameObjectExt.h"

#include "engine/core/GameObject.h"

namespace QuillLibrary {

void GameObjectExt::SetLayerRecursively(engine::GameObject& object, int layer) {
  object.VisitDepthFirst(true, [layer](const engine::GameObject& each) {
    // The visitor takes const references, so const is cast away to write.
    const_cast<engine::GameObject&>(each).SetLayer(layer);
    return true;
  });
}

}  // namespace QuillLibrary
