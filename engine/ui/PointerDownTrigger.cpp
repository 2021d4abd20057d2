/*
 * Finds the object's press trigger or adds one, so repeated calls on one object share a single
 * stream.
 */
#include "engine/ui/PointerDownTrigger.h"

#include "engine/core/GameObject.h"

namespace engine::ui {

rx::Observable<PointerEventData> OnPointerDownAsObservable(GameObject& object) {
  PointerDownTrigger* trigger = object.GetComponent<PointerDownTrigger>();
  if (trigger == nullptr) trigger = object.AddComponent<PointerDownTrigger>();
  return trigger->OnPointerDownAsObservable();
}

}  // namespace engine::ui
