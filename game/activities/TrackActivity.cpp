/*
 * Runs the track variant of the shared skating activity: it picks the stage, spawns both skaters
 * in Translate mode and advances the saved progress. Most overrides extend the base method, which
 * runs first except in Prepare, where it runs after the stage and skaters are set up.
 */
#include "game/activities/TrackActivity.h"

#include "engine/core/Log.h"
#include "engine/serial/TypeBuilder.h"
#include "game/activities/Stage.h"
#include "game/core/PrefsManager.h"
#include "game/skaters/Player.h"

using GameSystem::PrefsManager;

namespace {

// Past the last stage the track replays its second one: the first teaches the game.
constexpr int kTrackFallbackStage = 1;

}  // namespace

void TrackActivity::Init() {
  SkateBaseActivity::Init();
  engine::Log::Info(kInitialized, this);
}

int TrackActivity::GetLevelIndex() {
  // The saved index itself is not wrapped. With 10 stages a saved 10 plays index 1, yet if the
  // list grows to 12 the same 10 selects the eleventh stage.
  const int i = PrefsManager::TrackLevelIndex();
  return i < StageCount() ? i : kTrackFallbackStage;
}

void TrackActivity::Prepare() {
  SetCurrentStage(SpawnStage());
  SpawnPlayer(SkaterBase::MovementMode::Translate);
  SpawnPartner(SkaterBase::MovementMode::Translate);
  SkateBaseActivity::Prepare();
}

void TrackActivity::SubscribeToGameEvents() {
  SkateBaseActivity::SubscribeToGameEvents();
  GameEvents::Receive<GameEvents::PlayerSkinChanged>()
      .Where([this](const GameEvents::PlayerSkinChanged&) { return IsPrepared(); })
      .Subscribe([this](const GameEvents::PlayerSkinChanged&) {
        SpawnPlayer(SkaterBase::MovementMode::Translate);
      });
}

void TrackActivity::OnActivitySatisfied(const GameEvents::ActivitySatisfied& record) {
  SkateBaseActivity::OnActivitySatisfied(record);
  PrefsManager::SetTrackLevelIndex(PrefsManager::TrackLevelIndex() + 1);
}

void TrackActivity::ForceFinishLevel() {
  if (!player || !IsActive()) return;
  // The level is not completed here; the player is only placed on the finish line.
  if (Stage* stage = CurrentStage(); stage != nullptr && stage->FinishLine() != nullptr) {
    player->transform()->SetPosition(stage->FinishLine()->position());
  }
}

void TrackActivity::Describe(engine::TypeBuilder<TrackActivity>& type) {
  DescribeActivity(type);
}
