#include "game/util/OnDisabled.h"

#include <cstdint>

#include "engine/rx/Sources.h"
#include "engine/serial/TypeBuilder.h"

namespace QuillLibrary {

void OnDisabled::Describe(engine::TypeBuilder<OnDisabled>& type) {
  type.Field("delayTime", &OnDisabled::delayTime);
}

void OnDisabled::OnDisable() {
  // On the way to destruction too; the wait then ends with the component, unheard.
  engine::rx::Timer(delayTime).Subscribe([this](const uint64_t&) { WaitToInvoke(); }).AddTo(*this);
}

void OnDisabled::WaitToInvoke() {
  disabled.Invoke(this, "disable listener");
}

}  // namespace QuillLibrary
