/*
 * Keeps a stack of screens and brings the display in line with it on each update. Push and Pop
 * only edit the stack; OnUpdate compares its top with screenTop, the screen last shown, and starts
 * the transitions when they differ. Outgoing screens wait in pendingHides until their routine
 * switches them off.
 */
#include "game/ui/nav/UINavigator.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "game/ui/nav/UIScreen.h"

namespace UINavSystem {

void UINavigator::Init() {
  InitializeSingleton(this, false);
  screenStack.clear();
}

void UINavigator::Push(UIScreen& screen) {
  screenStack.emplace_back(screen);
}

bool UINavigator::Pop() {
  if (screenStack.empty()) return false;
  screenStack.pop_back();
  return true;
}

void UINavigator::OnUpdate() {
  // A screen destroyed while stacked is simply no longer there.
  std::erase_if(screenStack, [](const engine::Ref<UIScreen>& entry) { return !entry; });
  if (!screenStack.empty()) {
    // Only the end result counts: a push and a pop between two updates cancel out and nothing is
    // animated.
    if (screenStack.back() != screenTop) {
      UpdateVisibility();
      screenTop = screenStack.back();
    }
  } else if (screenTop) {
    NavProcess(*screenTop, false, kTransitionFrames);
    screenTop.Reset();
  }
}

void UINavigator::UpdateVisibility() {
  // Tidying keeps the same top, so OnUpdate can still record back() afterwards. screenTop is the
  // outgoing screen until then.
  ValidateStack();
  if (screenTop) NavProcess(*screenTop, false, kTransitionFrames);
  NavProcess(*screenStack.back(), true, kTransitionFrames);
}

void UINavigator::ValidateStack() {
  if (screenStack.empty()) return;
  const engine::Ref<UIScreen> top = screenStack.back();
  if (std::count(screenStack.begin(), screenStack.end(), top) < 2) return;
  std::vector<engine::Ref<UIScreen>> fromTop;
  // With A on top again, the stack A, B, C, A becomes C, B, A.
  for (auto entry = screenStack.rbegin(); entry != screenStack.rend(); ++entry) {
    if (*entry != top && std::find(fromTop.begin(), fromTop.end(), *entry) == fromTop.end()) {
      fromTop.push_back(*entry);
    }
  }
  screenStack = std::move(fromTop);
  screenStack.push_back(top);
}

void UINavigator::NavProcess(UIScreen& screen, bool state, int frames) {
  if (state) {
    // A screen coming back before its old out transition ended must stay up.
    CancelHide(screen);
    screen.Toggle(true);
  }
  if (engine::Animator* animator = screen.Animator()) {
    animator->Play(state ? screen.NavInAnim() : screen.NavOutAnim());
  }
  if (!state) {
    // Drops an earlier hide of this screen, so its frame count starts afresh and one record
    // remains.
    CancelHide(screen);
    pendingHides.push_back({engine::Ref<UIScreen>(screen), {}});
    pendingHides.back().routine = StartRoutine(HideAfter(engine::Ref<UIScreen>(screen), frames));
  }
}

engine::Routine UINavigator::HideAfter(engine::Ref<UIScreen> screen, int frames) {
  for (int frame = 0; frame < frames; ++frame)
    co_await engine::NextFrame();
  std::erase_if(pendingHides, [&](const PendingHide& pending) { return pending.screen == screen; });
  if (screen) screen->Toggle(false);
}

// Stops the routine as well as dropping its record. A screen pushed back 5 frames into a 20-frame
// hide would otherwise vanish 15 frames later.
void UINavigator::CancelHide(const UIScreen& screen) {
  std::erase_if(pendingHides, [&](PendingHide& pending) {
    if (pending.screen.Get() != &screen) return false;
    StopRoutine(pending.routine);
    return true;
  });
}

}  // namespace UINavSystem
