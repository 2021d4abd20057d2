#pragma once

#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/serial/Template.h"
#include "game/activities/Activity.h"
#include "game/activities/LevelDatabase.h"
#include "game/activities/Stage.h"
#include "game/skaters/Partner.h"
#include "game/skaters/Player.h"
#include "game/skaters/SkaterBase.h"

namespace engine {
template <typename T>
class TypeBuilder;
}

// The level kinds the skaters play. Spawns the stage and the skaters, puts the camera on the
// player, keeps the counters the end screen shows, stores the results when the level is won and
// loads the game scene again when the player leaves the end screen.
class SkateBaseActivity : public Activity {
 public:
  static constexpr std::string_view kSpawningLevel = "Spawning level: {0}";
  static constexpr std::string_view kGameScene = "Game";
  static constexpr float kSkinUnlockStep = 0.34f;
  static constexpr float kFinishCameraStiffness = 100.0f;

  using Parameter = std::pair<std::string, std::variant<int, bool>>;

  engine::Ref<LevelDatabase> levelDatabase;
  // Templates: a partner at the root of one, a stage at the root of the other.
  engine::Ref<engine::Template> partnerTemplate;
  engine::Ref<engine::Template> testLevel;
  // Keeps testLevel in a player's build, where it would replace the databases.
  inline static bool keepTestLevel = false;

  ~SkateBaseActivity() override = 0;

  void Init() override;

  int ObstaclesPassed() const { return obstaclesPassed; }
  int LevelGemsCollected() const { return levelGemsCollected; }
  int LevelMultPointsCollected() const { return levelMultPointsCollected; }
  Stage* CurrentStage() const { return currentStage.Get(); }
  SkaterBase::MovementMode SkaterMovementMode() const { return skaterMovementMode; }
  ::Player* GetPlayer() const { return player.Get(); }
  ::Partner* GetPartner() const { return partner.Get(); }
  int LevelIndex() const { return levelIndex; }

  virtual void ForceFinishLevel() {}

  // What the level-started and level-complete reports carry, in their order.
  std::vector<Parameter> LevelStartedParameters() const;
  std::vector<Parameter> LevelCompleteParameters() const;

  template <typename T>
  static void DescribeActivity(engine::TypeBuilder<T>& type);

 protected:
  virtual int GetLevelIndex() = 0;
  void SubscribeToGameEvents() override;
  void OnActivityStart(const GameEvents::ActivityStart& record) override;
  void OnActivitySatisfied(const GameEvents::ActivitySatisfied& record) override;
  void OnActivityComplete(const GameEvents::ActivityComplete& record) override;
  virtual void OnObstacleReached(const GameEvents::ObstacleReached& record);
  virtual void OnFinishLineReached(const GameEvents::FinishLineReached& record);

  Stage* SpawnStage();
  void SpawnPlayer(SkaterBase::MovementMode mode);
  void SpawnPartner(SkaterBase::MovementMode mode);

  void SetObstaclesPassed(int value) { obstaclesPassed = value; }
  void SetCurrentStage(Stage* stage) { currentStage.Reset(stage); }
  void SetSkaterMovementMode(SkaterBase::MovementMode mode) { skaterMovementMode = mode; }
  // The stage count of the database, for the subclasses' index rules.
  int StageCount() const;

  engine::Ref<::Player> player;
  engine::Ref<::Partner> partner;

 private:
  void OnAddToWallet(const GameEvents::AddToWallet& record);
  void OnUpdateMultBar(const GameEvents::UpdateMultPointsBar& record);

  int levelIndex = 0;
  int obstaclesPassed = 0;
  int levelGemsCollected = 0;
  int levelMultPointsCollected = 0;
  engine::Ref<Stage> currentStage;
  // The player's skin, held while the level runs (see SpawnPlayer).
  engine::Ref<engine::Template> playerTemplate;
  SkaterBase::MovementMode skaterMovementMode = SkaterBase::MovementMode::None;
};

#include "engine/serial/TypeBuilder.h"

template <typename T>
void SkateBaseActivity::DescribeActivity(engine::TypeBuilder<T>& type) {
  type.Field("levelDatabase", static_cast<engine::Ref<LevelDatabase> T::*>(&T::levelDatabase));
  type.Field("partnerTemplate",
             static_cast<engine::Ref<engine::Template> T::*>(&T::partnerTemplate));
  type.Field("testLevel", static_cast<engine::Ref<engine::Template> T::*>(&T::testLevel));
}
