#pragma once

#include <algorithm>
#include <vector>

#include "engine/core/Engine.h"

namespace engine {

class Animator;
class IKInteraction;
class TwoBoneIK;

// Advances every enabled Animator once per frame (after tweens), then moves the IK
// interactions' weights and solves the two-bone chains on top of the fresh poses, so IK always
// sees this frame's animation, its targets' included.
class AnimationSystem : public EngineSystem {
 public:
  // The system of the current engine, or nullptr when it runs without one.
  static AnimationSystem* Current();

  void OnAdvance() override;

  void Add(Animator& animator) { animators_.Add(&animator); }
  void Remove(Animator& animator) { animators_.Remove(&animator); }
  void Add(IKInteraction& interaction) { interactions_.Add(&interaction); }
  void Remove(IKInteraction& interaction) { interactions_.Remove(&interaction); }
  void Add(TwoBoneIK& chain) { chains_.Add(&chain); }
  void Remove(TwoBoneIK& chain) { chains_.Remove(&chain); }

  size_t AnimatorCount() const { return animators_.Size(); }

 private:
  // Members may join or leave while a pass runs (an event handler disabling an animator):
  // leaving empties the slot, and the list closes up once no pass is running.
  template <typename T>
  struct Members {
    void Add(T* member) {
      if (std::find(entries.begin(), entries.end(), member) == entries.end()) {
        entries.push_back(member);
      }
    }
    void Remove(T* member) {
      auto found = std::find(entries.begin(), entries.end(), member);
      if (found == entries.end()) return;
      *found = nullptr;
      ++holes;
    }
    template <typename Fn>
    void ForEach(Fn&& fn) {
      ++passes;
      const size_t count = entries.size();
      for (size_t i = 0; i < count; ++i) {
        if (T* member = entries[i]) fn(*member);
      }
      if (--passes == 0 && holes > 0) {
        entries.erase(std::remove(entries.begin(), entries.end(), nullptr), entries.end());
        holes = 0;
      }
    }
    size_t Size() const { return entries.size() - holes; }

    std::vector<T*> entries;
    size_t holes = 0;
    int passes = 0;
  };

  Members<Animator> animators_;
  Members<IKInteraction> interactions_;
  Members<TwoBoneIK> chains_;
};

}  // namespace engine
