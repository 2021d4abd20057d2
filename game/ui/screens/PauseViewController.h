#pragma once

#include "game/ui/UIController.h"
#include "game/ui/screens/PauseView.h"

namespace engine {
template <typename T>
class TypeBuilder;
}

// Pauses a level when the player leaves it (the window loses focus or is minimised) or asks to
// (Escape, the phone's back key), and brings them back into it with a count of three, so the
// next obstacle does not catch them unready. Game time is held from the pause to the end of
// the count; the count itself runs in real time. Outside a level nothing pauses.
class PauseViewController : public UIController<PauseView> {
 public:
  static constexpr int kCountdownSeconds = 3;

  // The overlay is up, waiting for resume.
  bool Paused() const { return paused_; }
  // Resume was pressed and the count has not yet run out.
  bool CountingDown() const { return countLeft_ > 0.0f; }

  void Pause();
  void Resume();

  void Init() override;
  void OnUpdate() override;
  void OnDestroy() override;

  static void Describe(engine::TypeBuilder<PauseViewController>& type);

 protected:
  void SubscribeToGameEvents() override;

 private:
  void OnActivityStart(const GameEvents::ActivityStart& record);
  void OnActivitySatisfied(const GameEvents::ActivitySatisfied& record);
  void OnActivityComplete(const GameEvents::ActivityComplete& record);
  void OnShowHome(const GameEvents::ShowHome& record);
  void LeaveLevel();
  // Lets game time run again and takes the overlay away.
  void Release();
  void ShowCount();

  bool inLevel_ = false;
  bool paused_ = false;
  bool holding_ = false;
  float countLeft_ = 0.0f;
  int interruptions_ = 0;
};
