/*
 * Plays nested tweens and callbacks from a list of items with start times. Render compares the new
 * position and loop with the last ones shown and turns the difference into Play calls, forwards or
 * backwards, so a long step still passes what lies between. Play sets each nested tween's elapsed
 * time and renders it directly, since TweenCore::Advance ignores nested tweens. Items are kept in
 * the order they were added, not sorted by time.
 */
#include "engine/tween/SequenceCore.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace engine::tween::detail {

bool SequenceCore::Insert(float time, std::shared_ptr<TweenCore> tween) {
  if (!tween || tween.get() == this || !tween->IsActive() || tween->nested_ || tween->started_) {
    Log::Error("cannot add a tween to a sequence: it is killed, running or in a sequence already",
               tween ? tween->Context() : nullptr);
    return false;
  }
  if (started_) {
    Log::Error("cannot add a tween to a sequence that has already started", Context());
    return false;
  }
  // An endless tween has an infinite TotalDuration, which would make the sequence's own duration
  // infinite too.
  if (tween->loops < 0) {
    Log::Warning("an endless tween in a sequence plays its loop once", tween->Context());
    tween->loops = 1;
  }
  tween->nested_ = true;
  const float start = std::max(0.0f, time);
  lastStart_ = start;
  // A tween of 2 s inserted at 1 s makes the sequence at least 3 s long; one that fits inside
  // leaves the length alone.
  duration_ = std::max(duration_, start + tween->TotalDuration());
  items_.push_back({start, std::move(tween), nullptr});
  return true;
}

void SequenceCore::InsertCallback(float time, std::function<void()> callback) {
  const float at = std::max(0.0f, time);
  lastStart_ = at;
  duration_ = std::max(duration_, at);
  items_.push_back({at, nullptr, std::move(callback)});
}

void SequenceCore::AppendInterval(float seconds) {
  // A Join after an interval therefore lands at the start of the gap, not its end.
  lastStart_ = duration_;
  duration_ += std::max(0.0f, seconds);
}

float SequenceCore::Length(const Item& item) const {
  return item.tween ? item.tween->TotalDuration() : 0.0f;
}

bool SequenceCore::TargetsAlive() const {
  if (!TweenCore::TargetsAlive()) return false;
  return std::all_of(items_.begin(), items_.end(),
                     [](const Item& item) { return !item.tween || item.tween->TargetsAlive(); });
}

void SequenceCore::Render(float local, int loop) {
  if (!shown_) {
    shown_ = true;
    Play(0.0f, local, true);
  } else if (loop != shownLoop_ && loopType == LoopType::Restart) {
    // Going from loop 0 to loop 3 in one step finishes loop 0, plays loops 1 and 2 whole, then
    // enters loop 3, so their callbacks still fire.
    Play(shownAt_, duration_, false);
    for (int skipped = shownLoop_ + 1; skipped < loop; ++skipped) {
      Rewind();
      Play(0.0f, duration_, true);
    }
    Rewind();
    Play(0.0f, local, true);
  } else if (loop != shownLoop_) {
    // An even loop ran forwards and turns at the end; an odd one ran backwards and turns at 0.
    const float turn = shownLoop_ % 2 == 0 ? duration_ : 0.0f;
    Play(shownAt_, turn, false);
    Play(turn, local, false);
  } else {
    Play(shownAt_, local, false);
  }
  shownAt_ = local;
  shownLoop_ = loop;
}

void SequenceCore::Play(float from, float to, bool includeStart) {
  if (to >= from) {
    for (size_t i = 0; i < items_.size() && !killed_; ++i) {
      const Item& item = items_[i];
      if (!item.tween) {
        // The previous step already fired callbacks up to its end plus the slack, so this one
        // starts just beyond that and none fires twice. includeStart lets a callback at 0 fire
        // when a loop begins.
        const bool passed = (includeStart ? item.start >= from : item.start > from + kTimeSlack) &&
                            item.start <= to + kTimeSlack;
        if (passed && !silent_) Fire(item.callback, "sequence callback");
        continue;
      }
      const float end = item.start + Length(item);
      if (to + kTimeSlack < item.start || from > end) continue;
      TweenCore& tween = *item.tween;
      if (!tween.EnsureStarted()) continue;
      tween.elapsed_ = std::clamp(to - item.start, 0.0f, Length(item));
      tween.RenderElapsed(static_cast<float>(tween.elapsed_));
      tween.Fire(tween.onUpdate, "tween OnUpdate");
      // A tween ending exactly at `from` is visited again by the next step; completeFired_ keeps
      // its completion to one.
      if (tween.elapsed_ + kTimeSlack >= Length(item) && !tween.completeFired_) {
        tween.completeFired_ = true;
        tween.Fire(tween.onComplete, "tween OnComplete");
      }
    }
    return;
  }
  // Reverse order, so that where tweens share a target the earlier added one writes last.
  for (size_t i = items_.size(); i-- > 0 && !killed_;) {
    const Item& item = items_[i];
    if (!item.tween) continue;
    const float end = item.start + Length(item);
    if (to > end || from < item.start) continue;
    TweenCore& tween = *item.tween;
    if (!tween.EnsureStarted()) continue;
    tween.elapsed_ = std::clamp(to - item.start, 0.0f, Length(item));
    // Lets the completion fire again when the timeline next runs forwards over the end.
    tween.completeFired_ = false;
    tween.RenderElapsed(static_cast<float>(tween.elapsed_));
  }
}

void SequenceCore::RenderEnd() {
  // Completing jumps to the end: the callbacks on the way are skipped, the completion is not.
  silent_ = true;
  // silent_ mutes only the sequence's own callbacks; nested OnUpdate and OnComplete still fire.
  TweenCore::RenderEnd();
  silent_ = false;
}

void SequenceCore::Rewind() {
  for (size_t i = items_.size(); i-- > 0;) {
    const Item& item = items_[i];
    // A tween that has not started has no start value to return to.
    if (!item.tween || !item.tween->started_) continue;
    item.tween->elapsed_ = 0.0f;
    item.tween->completeFired_ = false;
    item.tween->RenderElapsed(0.0f);
  }
}

void SequenceCore::ResetProgress() {
  Rewind();
  // Makes the next Render begin afresh from 0, including callbacks placed there.
  shown_ = false;
  shownAt_ = 0.0f;
  shownLoop_ = 0;
}

void SequenceCore::Release() {
  TweenCore::Release();
  for (Item& item : items_) {
    if (item.tween) item.tween->KillAndRelease();
  }
  items_.clear();
}

}  // namespace engine::tween::detail
