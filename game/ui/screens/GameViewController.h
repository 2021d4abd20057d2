#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/routine/Routine.h"
#include "engine/serial/Color.h"
#include "game/core/GameEvents.h"
#include "game/ui/UIController.h"
#include "game/ui/screens/GameView.h"

namespace engine::ui {
class Sprite;
}

// The HUD while a level runs: the move buttons become ButtonPressed records, and the grades,
// the multiplier and the end of the level are shown as the skaters report them. The skaters
// lock and unlock the buttons around moves and falls through the button operations.
class GameViewController : public UIController<GameView> {
 public:
  static constexpr float kReactionSeconds = 1.25f;
  static constexpr float kBarSeconds = 0.25f;
  static constexpr float kHideAfterEndSeconds = 0.5f;
  static constexpr std::string_view kCameraFlash = "CameraFlash";
  static constexpr std::string_view kScaleUp = "ScaleUp";
  static constexpr std::string_view kFadeIn = "FadeIn";
  static constexpr std::string_view kTapTextFadeOut = "TapTextFadeOut";
  static constexpr int kJumpButton = 1;

  // Indexed by the grade: 0 perfect, 1 good, 2 average, 3 fall.
  std::vector<std::string> reactions;
  // The same grades, each also in its own colour (text and outline) and with its own icon, so
  // that neither a colour nor the word alone has to tell them apart. A list shorter than the
  // grades leaves the rest as authored.
  std::vector<engine::Color> reactionColors;
  std::vector<engine::Color> reactionOutlines;
  std::vector<engine::Ref<engine::ui::Sprite>> reactionIcons;

  void Init() override;

  // An index outside the button list throws std::out_of_range.
  void SetInteractableButton(int index, bool state);
  void SetInteractableButtons(bool state);
  void SetActiveStateButton(int index, bool state);
  void SetStateButtons(bool state);

  // "1x" for a fill up to 0.1, then one step per tenth, "10x" above 0.9.
  static std::string MultiplierLabel(float fill);

  static void Describe(engine::TypeBuilder<GameViewController>& type);

 protected:
  void SubscribeToGameEvents() override;

 private:
  void SetupButtons();
  engine::ui::Button& FigureButton(int index) const;

  void OnOBSetUp(const GameEvents::OBSetup&);
  void OnActivityStart(const GameEvents::ActivityStart&);
  void OnOBTriggerreached(const GameEvents::OBTriggerReached& record);
  void OnFinishLineReached(const GameEvents::FinishLineReached&);
  void ShowReaction(const GameEvents::ShowReaction& record);
  void OnBarUpdate(const GameEvents::UpdateMultPointsBar& record);
  void OnReachedEndPoint(const GameEvents::ActivitySatisfied&);
  void OnJumpMade(const GameEvents::OnFinalJump&);
  void OnCouplesStart(const GameEvents::CouplesStart&);
  void OnCouplesEnd(const GameEvents::CouplesEnd&);
  void EndSpinTap(const GameEvents::EndSpinTap&);

  engine::Routine ShowReactionRoutine(int index);
  engine::Routine FillBar(float target);
  engine::Routine HideAfterEnd();

  engine::RoutineHandle reactRoutine;
  engine::RoutineHandle fillRoutine;
};
