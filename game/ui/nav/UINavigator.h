#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "engine/routine/Routine.h"
#include "game/core/ILifeCycle.h"
#include "game/core/Singleton.h"

namespace UINavSystem {

class UIScreen;

// Shows the screen on top of its stack. It looks at the stack once a frame, so a push or a pop
// shows on the next frame: the new top comes in with its in animation while the screen it
// replaces plays its out animation and is switched off a fixed number of frames later.
class UINavigator : public Singleton<UINavigator>, public ILifeCycle {
 public:
  static constexpr int kTransitionFrames = 20;

  // Bottom first, top last.
  const std::vector<engine::Ref<UIScreen>>& ScreenStack() const { return screenStack; }
  UIScreen* ScreenTop() const { return screenTop.Get(); }

  void Push(UIScreen& screen);
  // False on an empty stack.
  bool Pop();

  void Init() override;
  void Discard() override {}
  void OnUpdate() override;

  // A screen on top more than once is put on top exactly once, its older entries gone with
  // every other repeat. The rest go back in the order the old stack lists them from the top,
  // which reverses them below the top screen.
  void ValidateStack();
  void NavProcess(UIScreen& screen, bool state, int frames);

 private:
  struct PendingHide {
    engine::Ref<UIScreen> screen;
    engine::RoutineHandle routine;
  };
  engine::Routine HideAfter(engine::Ref<UIScreen> screen, int frames);
  void CancelHide(const UIScreen& screen);
  void UpdateVisibility();

  std::vector<engine::Ref<UIScreen>> screenStack;
  engine::Ref<UIScreen> screenTop;
  std::vector<PendingHide> pendingHides;
};

}  // namespace UINavSystem
