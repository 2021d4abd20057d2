#include "game/util/OnEnabled.h"

#include <cstdint>

#include "engine/rx/Sources.h"
#include "engine/serial/TypeBuilder.h"

namespace QuillLibrary {
namespace {

// Runs `invoke` after `seconds` of game time unless `owner` is destroyed first.
template <typename Owner>
void InvokeLater(Owner& owner, float seconds) {
  engine::rx::Timer(seconds)
      .Subscribe([&owner](const uint64_t&) { owner.WaitToInvoke(); })
      .AddTo(owner);
}

}  // namespace

void OnEnabled::Describe(engine::TypeBuilder<OnEnabled>& type) {
  type.Field("delayTime", &OnEnabled::delayTime);
}

void OnEnabled::OnEnable() {
  InvokeLater(*this, delayTime);
}

void OnEnabled::WaitToInvoke() {
  enable.Invoke(this, "enable listener");
}

void OnDisabled::Describe(engine::TypeBuilder<OnDisabled>& type) {
  type.Field("delayTime", &OnDisabled::delayTime);
}

void OnDisabled::OnDisable() {
  // On the way to destruction too; the wait then ends with the component, unheard.
  InvokeLater(*this, delayTime);
}

void OnDisabled::WaitToInvoke() {
  disabled.Invoke(this, "disable listener");
}

}  // namespace QuillLibrary
