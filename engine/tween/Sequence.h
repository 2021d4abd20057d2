#pragma once

#include <functional>

#include "engine/tween/SequenceCore.h"
#include "engine/tween/Tween.h"

namespace engine::tween {

// Tweens and callbacks on one timeline, made by NewSequence(). Fill it in the frame it is made,
// before it first plays; the tweens added are driven by the sequence from then on.
//
//   auto s = tween::NewSequence();
//   s.Append(tween::Move(t, a, 1.0f)).Join(tween::Scale(t, 2.0f, 1.0f));
//   s.AppendInterval(0.5f).AppendCallback([] { ... }).Append(tween::Move(t, b, 1.0f));
class Sequence : public Tween {
 public:
  Sequence() = default;
  explicit Sequence(std::shared_ptr<detail::SequenceCore> core);

  // At the end of the timeline.
  Sequence& Append(const Tween& tween);
  // At the start of the last thing added, alongside it.
  Sequence& Join(const Tween& tween);
  Sequence& Insert(float time, const Tween& tween);
  Sequence& AppendCallback(std::function<void()> callback);
  Sequence& InsertCallback(float time, std::function<void()> callback);
  Sequence& AppendInterval(float seconds);

 private:
  detail::SequenceCore* Timeline() const;
};

}  // namespace engine::tween
