/*
 * Each enabling starts a delay of its own, without cancelling an earlier one, and the listeners
 * run when it ends; the subscription is tied to the component.
 */
#include "game/util/OnEnabled.h"

#include <cstdint>

#include "engine/rx/Sources.h"
#include "engine/serial/TypeBuilder.h"

namespace QuillLibrary {

void OnEnabled::Describe(engine::TypeBuilder<OnEnabled>& type) {
  type.Field("delayTime", &OnEnabled::delayTime);
}

void OnEnabled::OnEnable() {
  engine::rx::Timer(delayTime).Subscribe([this](const uint64_t&) { WaitToInvoke(); }).AddTo(*this);
}

void OnEnabled::WaitToInvoke() {
  enable.Invoke(this, "enable listener");
}

}  // namespace QuillLibrary
