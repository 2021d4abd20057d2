#include "engine/tween/TweenSystem.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Time.h"

namespace engine::tween {

TweenSystem& TweenSystem::Require() {
  Engine* engine = Engine::Current();
  TweenSystem* system = engine != nullptr ? engine->GetSystem<TweenSystem>() : nullptr;
  if (system == nullptr) {
    throw std::logic_error(
        "tweens need the TweenSystem on the running engine (AddStandardSystems adds it)");
  }
  return *system;
}

void TweenSystem::Add(std::shared_ptr<detail::TweenCore> tween) {
  tweens_.push_back(std::move(tween));
}

size_t TweenSystem::ActiveCount() const {
  return static_cast<size_t>(std::count_if(tweens_.begin(), tweens_.end(), [](const auto& tween) {
    // One whose target has gone is as good as killed: its next turn lets it go untouched.
    return tween->Alive() && !tween->IsNested();
  }));
}

void TweenSystem::KillAll(bool complete) {
  for (size_t i = 0; i < tweens_.size(); ++i) {
    detail::TweenCore& tween = *tweens_[i];
    if (tween.IsNested() || !tween.IsActive()) continue;
    if (complete) CallGuarded(tween.Context(), "tween", [&] { tween.Complete(); });
    tween.Kill();
  }
  if (!advancing_) Compact();
}

void TweenSystem::OnAdvance() {
  const float gameDelta = Time::DeltaTime();
  const float realDelta = Time::UnscaledDeltaTime();
  advancing_ = true;
  // Tweens made by callbacks during this pass wait for the next frame.
  const size_t count = tweens_.size();
  for (size_t i = 0; i < count; ++i) {
    // Held by the list until the compaction below, even if a callback kills it.
    detail::TweenCore* tween = tweens_[i].get();
    if (tween->IsNested() || !tween->StillValid() || !tween->IsPlaying()) continue;
    const float delta = tween->realTime ? realDelta : gameDelta;
    if (!CallGuarded(tween->Context(), "tween", [&] { tween->Advance(delta); })) tween->Kill();
  }
  advancing_ = false;
  Compact();
}

void TweenSystem::Compact() {
  std::vector<std::shared_ptr<detail::TweenCore>> gone;
  std::erase_if(tweens_, [&](const std::shared_ptr<detail::TweenCore>& tween) {
    if (tween->IsActive() && !tween->IsNested()) return false;
    if (!tween->IsActive()) gone.push_back(tween);
    return true;
  });
  // Outside the list update: what the callbacks captured may make or kill tweens as it goes.
  for (auto& tween : gone)
    tween->KillAndRelease();
}

}  // namespace engine::tween
