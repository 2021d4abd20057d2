/*
 * Rebuilds a row of level icons from the stored count of completed levels. OnCreate fetches the
 * level list's config, and UpdateTrackingProgress clears the row, finds the block the count falls
 * in and makes one icon for each listed level of it.
 */
#include "game/activities/ProgressTracker.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/serial/Instantiate.h"
#include "engine/serial/Template.h"
#include "engine/serial/TypeBuilder.h"
#include "game/activities/LevelDatabase.h"
#include "game/activities/LevelSelectionConfig.h"
#include "game/activities/ProgressIcon.h"
#include "game/core/ConfigLibrary.h"
#include "game/core/PrefsManager.h"

void ProgressTracker::Describe(engine::TypeBuilder<ProgressTracker>& type) {
  type.Field("progressIconTemplate", &ProgressTracker::progressIconTemplate);
}

void ProgressTracker::OnCreate() {
  levelSelectionConfig.Reset(ConfigLibrary::GetConfigByType<LevelSelectionConfig>());
}

void ProgressTracker::UpdateTrackingProgress() {
  // Old icons go before the checks, so a failure leaves no outdated row. The rising index needs
  // the child list to keep its length during the loop.
  for (size_t i = 0; i < gameObject()->ChildCount(); ++i)
    engine::Destroy(gameObject()->Child(i));
  if (!levelSelectionConfig) {
    throw std::runtime_error("ProgressTracker: there is no LevelSelectionConfig to show");
  }
  if (!progressIconTemplate) throw std::runtime_error("ProgressTracker: no progressIconTemplate");
  // With 23 completed the block starts at 20: 20 to 22 are done, 23 is current and 24 to 29 are
  // coming. With -3, first is -10 and the loop makes no icon.
  const int completed = GameSystem::PrefsManager::LevelsCompleted();
  // Floored, so a count below zero still lands on a block boundary.
  const int first =
      (completed >= 0 ? completed / kBlock : (completed - kBlock + 1) / kBlock) * kBlock;
  const auto& list = levelSelectionConfig->LevelSelectionList();
  // The list may end inside the block: 25 levels give icons 20 to 24 only.
  for (int p = std::max(first, 0); p < first + kBlock && p < static_cast<int>(list.size()); ++p) {
    engine::GameObject* made =
        engine::Instantiate(*progressIconTemplate, gameObject()->transform());
    auto* icon = made->GetComponent<ProgressIcon>();
    if (icon == nullptr) {
      throw std::runtime_error("ProgressTracker: the icon template has no ProgressIcon");
    }
    const LevelDatabase* database = list[static_cast<size_t>(p)].Get();
    // The type goes in before the status because SetStageStatus picks the sprite from it. An empty
    // list entry counts as None and keeps the template's sprite.
    icon->SetStageType(database != nullptr ? database->DBLevelType()
                                           : LevelDatabase::LevelType::None);
    icon->SetStageStatus(p < completed    ? ProgressIcon::kDone
                         : p == completed ? ProgressIcon::kCurrent
                                          : ProgressIcon::kComing);
  }
}
