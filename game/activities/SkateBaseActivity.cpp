/*
 * Carries the part of a level that its kinds share: it builds the stage and the skaters, counts
 * what game events report, and passes the results to the saved progress and the kits. Init picks
 * the level index, and SpawnStage builds that entry of the database. SpawnPlayer takes its
 * position from the current stage and SpawnPartner reads the player, so the order is stage,
 * player, partner. From then on the work is driven by events: the start event zeroes the level's
 * sums, the pickups fill them, and the satisfied event stores and reports them.
 */
#include "game/activities/SkateBaseActivity.h"

#include <limits>
#include <optional>
#include <stdexcept>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/rx/Sources.h"
#include "engine/serial/Instantiate.h"
#include "engine/serial/Resources.h"
#include "engine/serial/Template.h"
#include "engine/tween/Tweens.h"
#include "game/activities/Stage.h"
#include "game/camera/CameraManager.h"
#include "game/core/ConfigLibrary.h"
#include "game/core/PrefsManager.h"
#include "game/skaters/Partner.h"
#include "game/skaters/Player.h"
#include "game/ui/collections/SkinsConfig.h"
#include "kits/core/KitHost.h"
#include "kits/progression/ProgressionKit.h"
#include "kits/publisher/PublisherKit.h"

using GameSystem::PrefsManager;

namespace {

// Fills the one placeholder of the log text, so an entry "Levels/A" gives "Spawning level:
// Levels/A". The constant has to keep its "{0}": without it find returns npos and replace throws.
std::string Spawning(const std::string& entry) {
  std::string line(SkateBaseActivity::kSpawningLevel);
  line.replace(line.find("{0}"), 3, entry);
  return line;
}

// The kits take whole numbers and flags as their own value kinds; the order is kept.
kits::Parameters KitParameters(const std::vector<SkateBaseActivity::Parameter>& parameters) {
  kits::Parameters out;
  for (const auto& [name, value] : parameters) {
    // The variant holds either a bool or an int, so once the bool is ruled out std::get<int>
    // cannot throw.
    if (const bool* flag = std::get_if<bool>(&value)) {
      out.Set(name, *flag);
    } else {
      out.Set(name, std::get<int>(value));
    }
  }
  return out;
}

}  // namespace

// The header declares the destructor pure to keep the class abstract, but the destructors of
// subclasses still call it, so it needs a body.
SkateBaseActivity::~SkateBaseActivity() = default;

void SkateBaseActivity::Init() {
  // A test level left in the data is dropped here, before SpawnStage could prefer it to the
  // database's entry.
  if (!keepTestLevel) testLevel.Reset();
  // The index and the obstacle count are set before the base Init, so whatever that calls in this
  // class already sees the new level's values. The gem and multiplier sums are not touched here;
  // OnActivityStart clears them.
  levelIndex = GetLevelIndex();
  obstaclesPassed = 0;
  Activity::Init();
}

int SkateBaseActivity::StageCount() const {
  // A missing database counts as zero stages, so index rules can ask without checking for it
  // first.
  return levelDatabase ? static_cast<int>(levelDatabase->DynamicStages().size()) : 0;
}

void SkateBaseActivity::SubscribeToGameEvents() {
  Activity::SubscribeToGameEvents();
  // The filters ask IsPrepared at each event, not once at subscription. An event that arrives
  // while the activity is not prepared is dropped, not kept for later.
  GameEvents::Receive<GameEvents::AddToWallet>()
      .Where([this](const GameEvents::AddToWallet&) { return IsPrepared(); })
      .Subscribe([this](const GameEvents::AddToWallet& record) { OnAddToWallet(record); });
  GameEvents::Receive<GameEvents::UpdateMultPointsBar>()
      .Where([this](const GameEvents::UpdateMultPointsBar&) { return IsPrepared(); })
      .Subscribe(
          [this](const GameEvents::UpdateMultPointsBar& record) { OnUpdateMultBar(record); });
  GameEvents::Receive<GameEvents::ObstacleReached>()
      .Where([this](const GameEvents::ObstacleReached&) { return IsPrepared(); })
      .Subscribe([this](const GameEvents::ObstacleReached& record) { OnObstacleReached(record); });
  GameEvents::Receive<GameEvents::FinishLineReached>()
      .Where([this](const GameEvents::FinishLineReached&) { return IsPrepared(); })
      .Subscribe(
          [this](const GameEvents::FinishLineReached& record) { OnFinishLineReached(record); });
}

// Builds the stage at levelIndex and returns its Stage component, or null when the new object has
// none at its root. It does not set currentStage. The database and index checks come first even
// when a test level takes the entry's place, so a test level still needs a database with a valid
// index.
Stage* SkateBaseActivity::SpawnStage() {
  if (!levelDatabase) throw std::runtime_error(TypeName() + ": levelDatabase is not set");
  auto& stages = levelDatabase->DynamicStages();
  // The sign is tested before the cast to size_t below, which would turn -1 into a huge index.
  // With 5 stages, 0 to 4 pass and 5 throws.
  if (levelIndex < 0 || levelIndex >= static_cast<int>(stages.size())) {
    throw std::out_of_range(TypeName() + ": stage " + std::to_string(levelIndex) +
                            " is outside the database's " + std::to_string(stages.size()) +
                            " stages");
  }
  auto& entry = stages[static_cast<size_t>(levelIndex)];
  engine::Log::Info(Spawning(entry.path), this);
  engine::GameObject* spawned = nullptr;
  if (testLevel) {
    spawned = engine::Instantiate(*testLevel);
  } else {
    // Load gives the Stage component of the source; the copy is made from its game object, so the
    // whole level comes along and not just the component.
    Stage* source = entry.Load();
    if (source == nullptr) {
      throw std::runtime_error("stage \"" + entry.path + "\" cannot be loaded");
    }
    spawned = engine::Instantiate(*source->gameObject());
  }
  return spawned != nullptr ? spawned->GetComponent<Stage>() : nullptr;
}

// Replaces the player with a new one in the selected skin, in a fixed order: remove the old
// skater, load and hold the skin, create the skater, and only then unload unused assets. The mode
// and the partner are set before Init, so Init runs on a skater that already has both.
void SkateBaseActivity::SpawnPlayer(SkaterBase::MovementMode mode) {
  if (player) engine::DestroyImmediate(player->gameObject());
  SkinsConfig& skins = ConfigLibrary::RequireConfig<SkinsConfig>(TypeName());
  const SkinsConfig::Person& character = skins.GetCharacter(PrefsManager::SelectedCharacterIndex());
  // The config is shared read-only data; the item's cache is the only thing loading changes.
  auto item = character.GetSkin(PrefsManager::SelectedSkinIndex()).skin;
  ::Player* source = item.Load();
  if (source == nullptr) throw std::runtime_error("skin \"" + item.path + "\" cannot be loaded");
  // The item holds the skater, not the template it is part of: without a hold of its own the
  // template would go with the unused assets below, and the menus' previews of this skin and
  // the next level would read it again.
  if (const std::optional<std::string> relative = item.RelativePath()) {
    // Assigning the new template lets go of the one held for the previous skin. An item without a
    // relative path leaves the earlier hold as it was.
    playerTemplate = engine::Resources::Load<engine::Template>(*relative);
  }
  // Without a current stage, or with a stage that names no spawn point, the skater starts at the
  // world origin.
  const glm::vec3 at = currentStage && currentStage->PlayerSpawn() != nullptr
                           ? currentStage->PlayerSpawn()->position()
                           : glm::vec3(0.0f);
  engine::GameObject* spawned =
      engine::Instantiate(*source->gameObject(), at, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  player.Reset(spawned != nullptr ? spawned->GetComponent<::Player>() : nullptr);
  // Only now, so that what the new skater shares with the last one (its clips, its controller,
  // the same skin at the next level) is kept instead of read again.
  engine::Resources::UnloadUnused();
  if (!player) throw std::runtime_error("skin \"" + item.path + "\" made no player");
  player->SetSkateMovementMode(mode);
  skaterMovementMode = mode;
  // A partner that is already there must be linked again, because the new player object knows
  // nothing of the old one's partner.
  if (partner) player->SetPartner(partner.Get());
  player->Init();

  if (CameraManager* camera = CameraManager::Instance()) {
    camera->SetUsePosLerp(false);
    camera->SetUseRotLerp(false);
    camera->SetTarget(player->CameraPositions().at(0).Get());
    engine::Ref<CameraManager> cameraRef(camera);
    // The camera's late update of this frame jumps to the new skater; smoothing comes back for
    // the frame after. The frame stream also fires later in this same frame when the skater
    // spawns before its phase, so frames up to this one are passed over.
    const uint64_t spawnFrame = engine::Time::FrameCount();
    // A spawn in frame 120 ignores the stream at 120, acts at 121, and Take(1) then ends the
    // subscription. The camera can be gone by that time, which is why the callback tests its
    // reference.
    engine::rx::EveryUpdate()
        .Where([spawnFrame](uint64_t frame) { return frame > spawnFrame; })
        .Take(1)
        .Subscribe([cameraRef](uint64_t) {
          if (!cameraRef) return;
          cameraRef->SetUsePosLerp(true);
          cameraRef->SetUseRotLerp(true);
        });
  }
}

// Needs a live player: it is read for the starting position and linked to the partner before the
// partner's Init. The mode goes to the partner alone; skaterMovementMode keeps what SpawnPlayer
// stored.
void SkateBaseActivity::SpawnPartner(SkaterBase::MovementMode mode) {
  if (!partnerTemplate) throw std::runtime_error(TypeName() + ": partnerTemplate is not set");
  const glm::vec3 at =
      player->PartnerPoint() != nullptr ? player->PartnerPoint()->position() : glm::vec3(0.0f);
  engine::GameObject* spawned =
      engine::Instantiate(*partnerTemplate, at, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  partner.Reset(spawned != nullptr ? spawned->GetComponent<::Partner>() : nullptr);
  if (!partner) throw std::runtime_error(TypeName() + ": partnerTemplate made no partner");
  partner->SetSkateMovementMode(mode);
  player->SetPartner(partner.Get());
  partner->Init();
}

void SkateBaseActivity::OnActivityStart(const GameEvents::ActivityStart& record) {
  Activity::OnActivityStart(record);
  // Cleared before the skaters begin, so the sums hold only what this run collects.
  levelGemsCollected = 0;
  levelMultPointsCollected = 0;
  if (kits::KitHost* kitHost = kits::KitHost::Current()) {
    kitHost->Publisher().LevelStarted(KitParameters(LevelStartedParameters()));
    // The event is named by the number of levels completed so far: with 7 behind the player, this
    // level is "7".
    kitHost->Progression().AddProgressionEvent(kits::ProgressionKit::ProgressionStatus::Start,
                                               std::to_string(PrefsManager::LevelsCompleted()));
  }
  if (player) player->Begin();
  if (partner) partner->Begin();
}

std::vector<SkateBaseActivity::Parameter> SkateBaseActivity::LevelStartedParameters() const {
  return {{"TotalLevelsCompleted", PrefsManager::LevelsCompleted()}};
}

std::vector<SkateBaseActivity::Parameter> SkateBaseActivity::LevelCompleteParameters() const {
  const ::Player* p = player.Get();
  // Takes a pointer to one of the player's counter getters, so the null check is written once.
  // Without a player each of these counters reports 0.
  const auto count = [p](int (::Player::*read)() const) { return p != nullptr ? (p->*read)() : 0; };
  return {
      {"TotalLevelsCompleted", PrefsManager::LevelsCompleted()},
      {"TrackLevelsCompleted", PrefsManager::TrackLevelIndex()},
      {"RinkLevelsCompleted", PrefsManager::RinkLevelIndex()},
      {"PerfectSpins", count(&::Player::SpinPerfect)},
      {"FailedSpins", count(&::Player::SpinFails)},
      {"PerfectJumps", count(&::Player::JumpPerfect)},
      {"failedJumps", count(&::Player::JumpFails)},
      {"PerfectCrouches", count(&::Player::CrouchPerfect)},
      {"FailedCrouches", count(&::Player::CrouchFails)},
      {"AccumulatedScore", PrefsManager::CareerEarnings()},
      {"StageScore", levelGemsCollected},
      {"OnboardingDone", PrefsManager::LevelsCompleted() > 0},
  };
}

void SkateBaseActivity::OnActivitySatisfied(const GameEvents::ActivitySatisfied& record) {
  Activity::OnActivitySatisfied(record);
  // Raised before the reports are built, so they include the level just won: a count of 7 becomes
  // 8 in the parameters.
  PrefsManager::SetLevelsCompleted(PrefsManager::LevelsCompleted() + 1);
  // Steps of 0.34 bring the progress from 0 to 0.68 after two wins and to 1.02, past a whole,
  // after three. The sum is passed on uncapped.
  PrefsManager::SetSkinUnlockProgress(PrefsManager::SkinUnlockProgress() + kSkinUnlockStep);
  if (kits::KitHost* kitHost = kits::KitHost::Current()) {
    kitHost->Publisher().LevelComplete(KitParameters(LevelCompleteParameters()));
    // Named as this level's start event was, before the count went up.
    kitHost->Progression().AddProgressionEvent(kits::ProgressionKit::ProgressionStatus::Complete,
                                               std::to_string(PrefsManager::LevelsCompleted() - 1),
                                               levelGemsCollected);
  }
}

void SkateBaseActivity::OnActivityComplete(const GameEvents::ActivityComplete& record) {
  Activity::OnActivityComplete(record);
  engine::SceneManager::LoadScene(std::string(kGameScene));
}

void SkateBaseActivity::OnAddToWallet(const GameEvents::AddToWallet& record) {
  // Saturating: content may pay a gem the most an int holds, and the level's sum must not wrap.
  if (__builtin_add_overflow(levelGemsCollected, record.Amount, &levelGemsCollected)) {
    // An overflow can only go the way of the amount's sign, so that sign picks the limit. A sum of
    // 2147483000 plus 1000 stops at 2147483647.
    levelGemsCollected =
        record.Amount > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
  }
}

void SkateBaseActivity::OnUpdateMultBar(const GameEvents::UpdateMultPointsBar& record) {
  // The value replaces the old one and is not added to it: events of 3 and then 5 leave 5.
  levelMultPointsCollected = record.Value;
}

void SkateBaseActivity::OnObstacleReached(const GameEvents::ObstacleReached&) {
  ++obstaclesPassed;
}

void SkateBaseActivity::OnFinishLineReached(const GameEvents::FinishLineReached&) {
  CameraManager* camera = CameraManager::Instance();
  if (camera == nullptr) return;
  engine::Ref<CameraManager> cameraRef(camera);
  // Eases the camera's follow stiffness from its current value to kFinishCameraStiffness. Getter
  // and setter both test the reference on each call, since the camera may go while the tween still
  // runs.
  engine::tween::To([cameraRef] { return cameraRef ? cameraRef->PositionLerpStiffness() : 0.0f; },
                    [cameraRef](float value) {
                      if (cameraRef) cameraRef->SetPositionLerpStiffness(value);
                    },
                    kFinishCameraStiffness, 1.0f, camera);
}
