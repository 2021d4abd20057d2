/*
 * Runs a rink level from spawning to the way out. Prepare places the stage and a player moved by
 * tweens, and obstacle events are counted until the last one starts EndLevelSequence.
 * ForceFinishLevel reaches the same sequence directly, after moving the player close to the
 * finish.
 */
#include "game/activities/RinkActivity.h"

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/serial/TypeBuilder.h"
#include "game/activities/Stage.h"
#include "game/camera/CameraManager.h"
#include "game/core/Core.h"
#include "game/core/PrefsManager.h"
#include "game/skaters/Player.h"

using GameSystem::PrefsManager;

void RinkActivity::Init() {
  SkateBaseActivity::Init();
  engine::Log::Info(kInitialized, this);
}

// The stored index keeps growing with each win; with five stages, 4 is the last used as is, and 5
// or more gives 0.
int RinkActivity::GetLevelIndex() {
  const int i = PrefsManager::RinkLevelIndex();
  return i < StageCount() ? i : 0;
}

void RinkActivity::Prepare() {
  // The stage has to be current before the player is made, because SpawnPlayer reads its spawn
  // point.
  SetCurrentStage(SpawnStage());
  SpawnPlayer(SkaterBase::MovementMode::Tween);
  SkateBaseActivity::Prepare();
}

void RinkActivity::SubscribeToGameEvents() {
  SkateBaseActivity::SubscribeToGameEvents();
  // A new skin means a new skater, put at the stage's spawn point in place of the old one.
  GameEvents::Receive<GameEvents::PlayerSkinChanged>()
      .Where([this](const GameEvents::PlayerSkinChanged&) { return IsPrepared(); })
      .Subscribe([this](const GameEvents::PlayerSkinChanged&) {
        SpawnPlayer(SkaterBase::MovementMode::Tween);
      });
}

void RinkActivity::OnActivitySatisfied(const GameEvents::ActivitySatisfied& record) {
  // Runs before the rink index goes up, so the completion report carries the index as it was
  // during this level.
  SkateBaseActivity::OnActivitySatisfied(record);
  PrefsManager::SetRinkLevelIndex(PrefsManager::RinkLevelIndex() + 1);
}

void RinkActivity::OnObstacleReached(const GameEvents::ObstacleReached&) {
  SetObstaclesPassed(ObstaclesPassed() + 1);
  // Tested for equality, so a further obstacle does not start the sequence again.
  if (ObstaclesPassed() == kObstaclesToFinish) EndLevelSequence();
}

void RinkActivity::EndLevelSequence() {
  Stage* stage = CurrentStage();
  if (stage != nullptr) {
    stage->TweenEndHolder(kEndHolderSeconds);
    stage->TweenObstacles(kObstacleHolderSeconds);
  }
  // The delayed call holds its own reference and checks it, since the player may be gone when the
  // timer fires.
  engine::Ref<::Player> who = player;
  GameSystem::Core::TimerEvent(kApproachDelay).Subscribe([who](uint64_t) {
    if (who) who->TweenToFinishLine();
  });
  if (CameraManager* camera = CameraManager::Instance()) {
    camera->SetLookAtMode(false);
    if (player && !player->CameraPositions().empty()) {
      camera->SetTarget(player->CameraPositions()[0].Get());
    }
    camera->SetDynamicFov(false);
    if (engine::Camera* cam = camera->Cam()) cam->fieldOfView = kFinishFieldOfView;
  }
}

void RinkActivity::ForceFinishLevel() {
  if (!player) return;
  // The path tween is stopped first, or it would go on moving the player away from the position
  // set below.
  player->PathTween().Kill(false);
  if (Stage* stage = CurrentStage(); stage != nullptr && stage->FinishLine() != nullptr) {
    player->transform()->SetPosition(stage->FinishLine()->position() -
                                     glm::vec3(kForceFinishDistance, 0.0f, 0.0f));
  }
  EndLevelSequence();
}

void RinkActivity::Describe(engine::TypeBuilder<RinkActivity>& type) {
  DescribeActivity(type);
}
