/*
 * Switches a view by activating or deactivating its game object.
 */
#include "game/ui/nav/View.h"

#include "engine/core/GameObject.h"

namespace UINavSystem {

void View::Toggle(bool state) {
  gameObject()->SetActive(state);
}

}  // namespace UINavSystem
