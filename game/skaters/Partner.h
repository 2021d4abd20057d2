#pragma once

#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/IKInteraction.h"
#include "engine/core/Ref.h"
#include "game/skaters/SkaterBase.h"

class Player;

// The second skater of track levels: skates beside the player doing each obstacle's move by
// itself, closes in and holds the player's hips through a couples section so that the player's
// moves become throws, and skates a short run of its own after the landing.
class Partner : public SkaterBase {
 public:
  static constexpr std::string_view kPartnerLog =
      "------------------PARTNER-----------------------";
  static constexpr float kMoveDuration = 0.9f;
  static constexpr float kCloseInSeconds = 1.0f;
  static constexpr float kEndRunSeconds = 0.75f;
  // How the hands blend onto the hips and off again.
  static constexpr float kGrabBlendSeconds = 0.25f;

  engine::Ref<engine::IKInteraction> grabSystem;
  // Effector names of the chains that grab (the hands).
  std::vector<std::string> effectors;
  engine::Ref<::Player> player;
  float tempAccelRate = 0.0f;
  bool moveCouplesRoutine = false;

  engine::IKInteraction* GrabSystem() const { return grabSystem.Get(); }
  int AskingMove() const { return askingMove; }
  void SetAskingMove(int value) { askingMove = value; }

  void Begin() override;
  void Unpause() override;
  void GrabPlayer();
  void FreePlayer();
  void MoveToPlayer();
  void MoveTowardsSide();
  void EndSequence(const glm::vec3& start, const glm::vec3& end);
  void Finish();
  void SnapToPlayerCouplePoint();
  int AskForRandomMove();

  void OnTriggerEnter(engine::Collider& other) override;

  static void Describe(engine::TypeBuilder<Partner>& type);

 protected:
  void OnOBTriggerReached(const GameEvents::OBTriggerReached& evnt) override;
  void OnCouplesStart(const GameEvents::CouplesStart& evnt) override;
  void OnCouplesEnd(const GameEvents::CouplesEnd& evnt) override;

 private:
  engine::Routine LerpPosAndRot(std::function<engine::Transform*()> endPoint, glm::quat endRot,
                                float period, std::function<void()> onComplete);
  engine::Routine EndRun(glm::vec3 start, glm::vec3 end);

  int askingMove = -1;
  engine::RoutineHandle lerpRoutine;
};
