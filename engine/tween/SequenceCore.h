#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/tween/TweenCore.h"

namespace engine::tween::detail {

// Tweens and callbacks placed on one timeline. Nested tweens are driven by the sequence alone;
// each takes its start value when the sequence first reaches it. Callbacks fire as the
// timeline passes them going forwards.
class SequenceCore final : public TweenCore {
 public:
  SequenceCore() : TweenCore(0.0f) {}

  // False (and nothing changes) for a tween that cannot be nested: killed, already running,
  // already in a sequence, or this sequence itself.
  bool Insert(float time, std::shared_ptr<TweenCore> tween);
  bool Append(std::shared_ptr<TweenCore> tween) { return Insert(duration_, std::move(tween)); }
  bool Join(std::shared_ptr<TweenCore> tween) { return Insert(lastStart_, std::move(tween)); }
  void InsertCallback(float time, std::function<void()> callback);
  void AppendCallback(std::function<void()> callback) {
    InsertCallback(duration_, std::move(callback));
  }
  void AppendInterval(float seconds);
  bool Started() const { return started_; }

 protected:
  bool TargetsAlive() const override;
  void Render(float local, int loop) override;
  void ResetProgress() override;
  void Release() override;
  void RenderEnd() override;

 private:
  struct Item {
    float start = 0.0f;
    std::shared_ptr<TweenCore> tween;
    std::function<void()> callback;
  };
  // Moves nested tweens from `from` to `to` seconds into a loop, in either direction.
  void Play(float from, float to, bool includeStart);
  void Rewind();
  float Length(const Item& item) const;

  std::vector<Item> items_;
  float lastStart_ = 0.0f;
  float shownAt_ = 0.0f;
  int shownLoop_ = 0;
  bool shown_ = false;
  bool silent_ = false;  // completing jumps over the callbacks
};

}  // namespace engine::tween::detail
