#pragma once

#include "game/core/GameEvents.h"
#include "game/ui/UIController.h"
#include "game/ui/screens/OBView.h"

// Points a hand at the button an onboarding step teaches, until any move button is pressed.
class ObViewController : public UIController<OBView> {
 public:
  void Init() override;

  // A step without a hand throws std::out_of_range.
  void ShowHand(int index);
  void HideAllHands();

  static void Describe(engine::TypeBuilder<ObViewController>& type);

 protected:
  void SubscribeToGameEvents() override;

 private:
  void OnOBTriggerReached(const GameEvents::OBTriggerReached& record);
  void OnButtonPressed(const GameEvents::ButtonPressed&);
};
