#include "game/camera/DOPunchScaleLoop.h"

#include <cstdint>

#include "engine/core/Log.h"
#include "engine/rx/Sources.h"
#include "engine/serial/TypeBuilder.h"
#include "engine/tween/Tweens.h"

void DOPunchScaleLoop::Describe(engine::TypeBuilder<DOPunchScaleLoop>& type) {
  type.Field("target", &DOPunchScaleLoop::target);
  type.Field("interval", &DOPunchScaleLoop::interval);
  type.Field("duration", &DOPunchScaleLoop::duration);
  type.Field("power", &DOPunchScaleLoop::power);
}

void DOPunchScaleLoop::OnFirstFrame() {
  if (interval <= 0.0f) {
    // A timer of no period would fire every frame at best; say so rather than buzz.
    engine::Log::Error("the interval must be above 0", this);
    return;
  }
  engine::rx::Interval(interval).Subscribe([this](const uint64_t&) { Punch(); }).AddTo(*this);
}

void DOPunchScaleLoop::Punch() {
  engine::Transform* scaled = target.Get();
  if (scaled == nullptr) return;
  // A punch still swinging would hand its displaced scale to the next one as the start, and
  // the object would creep away from its size; it ends where it began first.
  punch_.Kill(true);
  punch_ = engine::tween::PunchScale(*scaled, power, duration, kVibrato, kElasticity);
}
