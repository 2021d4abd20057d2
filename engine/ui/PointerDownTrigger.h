#pragma once

#include "engine/core/Component.h"
#include "engine/rx/Subject.h"
#include "engine/ui/PointerHandlers.h"

namespace engine::ui {

// Gives an element's pointer presses as a stream. Added on demand by OnPointerDownAsObservable;
// the stream ends when the element is destroyed.
class PointerDownTrigger final : public Component, public IPointerDownHandler {
 public:
  rx::Observable<PointerEventData> OnPointerDownAsObservable() const { return presses_; }
  void OnPointerDown(PointerEventData& event) override { presses_.OnNext(event); }

 private:
  rx::Subject<PointerEventData> presses_;
};

// The presses on an object (its own, not its children's unless they are not targets
// themselves), as a stream: a double tap is two of them within a short time.
rx::Observable<PointerEventData> OnPointerDownAsObservable(GameObject& object);

}  // namespace engine::ui
