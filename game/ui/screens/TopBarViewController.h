#pragma once

#include "engine/routine/Routine.h"
#include "game/core/GameEvents.h"
#include "game/ui/UIController.h"
#include "game/ui/screens/TopBarView.h"

// Counts the shown balance to the wallet's over a quarter of a second, from whatever number is
// on screen, so an update in mid-count carries on smoothly.
class TopBarViewController : public UIController<TopBarView> {
 public:
  static constexpr float kCountSeconds = 0.25f;

  void Init() override;
  void OnFirstFrame() override;

  static void Describe(engine::TypeBuilder<TopBarViewController>& type);

 protected:
  void SubscribeToGameEvents() override;

 private:
  void OnUpdateWallet(const GameEvents::UpdatedWallet& record);
  void CountTo(int value);
  engine::Routine FirstBalance();
  engine::Routine Count(int value);

  engine::RoutineHandle scoreRoutine;
};
