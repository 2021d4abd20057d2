/*
 * Chaining front end that passes each call to the shared SequenceCore and does nothing on an empty
 * handle. A tween the core refuses is only logged, and the chain goes on. Setters inherited from
 * Tween return Tween&, so they belong after the last Append or Join of a chain.
 */
#include "engine/tween/Sequence.h"

namespace engine::tween {

Sequence::Sequence(std::shared_ptr<detail::SequenceCore> core) : Tween(std::move(core)) {}

detail::SequenceCore* Sequence::Timeline() const {
  // Holds because the constructor accepts only a SequenceCore.
  return static_cast<detail::SequenceCore*>(core_.get());
}

Sequence& Sequence::Append(const Tween& tween) {
  if (Timeline() != nullptr) Timeline()->Append(tween.Core());
  return *this;
}

Sequence& Sequence::Join(const Tween& tween) {
  if (Timeline() != nullptr) Timeline()->Join(tween.Core());
  return *this;
}

Sequence& Sequence::Insert(float time, const Tween& tween) {
  if (Timeline() != nullptr) Timeline()->Insert(time, tween.Core());
  return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
  if (Timeline() != nullptr) Timeline()->AppendCallback(std::move(callback));
  return *this;
}

Sequence& Sequence::InsertCallback(float time, std::function<void()> callback) {
  if (Timeline() != nullptr) Timeline()->InsertCallback(time, std::move(callback));
  return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
  if (Timeline() != nullptr) Timeline()->AppendInterval(seconds);
  return *this;
}

}  // namespace engine::tween
