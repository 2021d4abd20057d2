#include "game/util/DisableTimed.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/serial/TypeBuilder.h"

namespace QuillLibrary {

void DisableTimed::Describe(engine::TypeBuilder<DisableTimed>& type) {
  type.Field("disableAfterSeconds", &DisableTimed::disableAfterSeconds);
  type.Field("destroy", &DisableTimed::destroy);
}

void DisableTimed::OnEnable() {
  // Switching the component alone off and on keeps the object running its old wait.
  StopRoutine(wait_);
  wait_ = StartRoutine(DisableLater());
}

engine::Routine DisableTimed::DisableLater() {
  co_await engine::WaitSeconds(disableAfterSeconds);
  if (destroy) {
    engine::Destroy(gameObject());
  } else {
    gameObject()->SetActive(false);
  }
}

}  // namespace QuillLibrary
