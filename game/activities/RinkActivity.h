#pragma once

#include <string_view>

#include "game/activities/SkateBaseActivity.h"

// A solo run round the arena on the stage's path; the seventh obstacle opens the way out and
// steers the player onto the finish line.
class RinkActivity : public SkateBaseActivity {
 public:
  static constexpr std::string_view kInitialized = "RinkActivity has been Initialized.";
  static constexpr int kObstaclesToFinish = 7;
  static constexpr float kEndHolderSeconds = 1.25f;
  static constexpr float kObstacleHolderSeconds = 2.0f;
  static constexpr float kApproachDelay = 2.3f;
  static constexpr float kFinishFieldOfView = 60.0f;
  static constexpr float kForceFinishDistance = 6.0f;

  void Init() override;
  void Prepare() override;
  void ForceFinishLevel() override;

  static void Describe(engine::TypeBuilder<RinkActivity>& type);

 protected:
  int GetLevelIndex() override;
  void SubscribeToGameEvents() override;
  void OnActivitySatisfied(const GameEvents::ActivitySatisfied& record) override;
  void OnObstacleReached(const GameEvents::ObstacleReached& record) override;

 private:
  void EndLevelSequence();
};
