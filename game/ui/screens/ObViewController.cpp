/*
 * Shows the tutorial overlay at Init and turns two game events into hand changes. OBTriggerReached
 * carries the index of the hand to show, and ButtonPressed hides them all. Empty entries in the
 * list are skipped.
 */
#include "game/ui/screens/ObViewController.h"

#include <stdexcept>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/serial/TypeBuilder.h"

void ObViewController::Describe(engine::TypeBuilder<ObViewController>& type) {
  DescribeController<ObViewController>(type);
}

void ObViewController::Init() {
  UIController::Init();
  RequiredView().Show();
}

void ObViewController::SubscribeToGameEvents() {
  UIController::SubscribeToGameEvents();
  Listen(&ObViewController::OnOBTriggerReached);
  Listen(&ObViewController::OnButtonPressed);
}

void ObViewController::OnOBTriggerReached(const GameEvents::OBTriggerReached& record) {
  ShowHand(record.Index);
}

void ObViewController::OnButtonPressed(const GameEvents::ButtonPressed&) {
  HideAllHands();
}

void ObViewController::ShowHand(int index) {
  const auto& hands = RequiredView().hands;
  // Checked before anything is hidden, so a bad index leaves the current hand as it was. With
  // three hands, 2 passes and 3 throws.
  if (index < 0 || static_cast<size_t>(index) >= hands.size()) {
    throw std::out_of_range("ObViewController: step " + std::to_string(index) +
                            " has no hand (there are " + std::to_string(hands.size()) + ")");
  }
  HideAllHands();
  if (hands[static_cast<size_t>(index)]) hands[static_cast<size_t>(index)]->SetActive(true);
}

void ObViewController::HideAllHands() {
  for (const auto& hand : RequiredView().hands) {
    if (hand) hand->SetActive(false);
  }
}
