/*
 * Keeps the player's progress on tricks in PrefsManager rather than in the config, which is why
 * these methods are const. Each trick has a stored state, and each trick type has a pool of
 * animator triggers that skaters load in Init and draw their moves from. Unlocking writes both,
 * while making a trick available writes only the state.
 */
#include "game/skaters/TricksConfig.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/serial/TypeBuilder.h"
#include "engine/store/Store.h"
#include "game/core/PrefsManager.h"

using GameSystem::PrefsManager;

namespace {
constexpr int kAvailable = 1;
constexpr int kUnlocked = 2;
}  // namespace

void TricksConfig::TrickData::Describe(engine::TypeBuilder<TrickData>& type) {
  type.Field("name", &TrickData::name);
  type.Field("unlockedIcon", &TrickData::unlockedIcon);
  type.Field("lockedIcon", &TrickData::lockedIcon);
  type.Field("price", &TrickData::price);
  type.Field("type", &TrickData::type);
  type.Field("animatorTrigger", &TrickData::animatorTrigger);
}

void TricksConfig::Describe(engine::TypeBuilder<TricksConfig>& type) {
  type.Field("availableTricks", &TricksConfig::availableTricks);
}

// The trigger, not the display name, identifies a trick in the prefs, so tricks sharing a trigger
// also share their state.
std::string TricksConfig::TrickData::Key() const {
  return PrefsManager::TrickKey(animatorTrigger);
}

void TricksConfig::TrickData::Unlock() const {
  PrefsManager::SetTrickState(animatorTrigger, kUnlocked);
  if (animatorTrigger.empty()) {
    engine::Log::Error(std::string(kNoTriggerStart) + name + std::string(kNoTriggerEnd));
    return;
  }
  std::vector<std::string> pool = PrefsManager::GetAvailableAnims(type);
  // Repeated unlocks must not add the trigger twice, or the random draw would favour that trick.
  if (std::find(pool.begin(), pool.end(), animatorTrigger) != pool.end()) return;
  pool.push_back(animatorTrigger);
  PrefsManager::SetAvailableAnims(type, pool);
}

bool TricksConfig::TrickData::IsUnlocked() const {
  return PrefsManager::TrickState(animatorTrigger) == kUnlocked;
}

bool TricksConfig::TrickData::IsAvailable() const {
  // Also true for unlocked tricks, since their state 2 is above 0.
  return PrefsManager::TrickState(animatorTrigger) > 0;
}

void TricksConfig::TrickData::SetAvailable() const {
  PrefsManager::SetTrickState(animatorTrigger, kAvailable);
}

const TricksConfig::TrickData& TricksConfig::GetTrick(int index) const {
  if (index < 0 || index >= Count()) {
    throw std::out_of_range("TricksConfig \"" + Name() + "\": no trick at index " +
                            std::to_string(index) + " of " + std::to_string(Count()));
  }
  return availableTricks[static_cast<size_t>(index)];
}

// Unlocks the first listed trick of each type, so list order decides the starters. For Spin A,
// Spin B, Jump C, Down D it unlocks A, C and D and passes over B.
void TricksConfig::ConfigureTricks() const {
  bool spin = false;
  bool jump = false;
  bool down = false;
  for (const TrickData& trick : availableTricks) {
    bool* granted = trick.type == AnimType::Spin   ? &spin
                    : trick.type == AnimType::Jump ? &jump
                    : trick.type == AnimType::Down ? &down
                                                   : nullptr;
    if (granted == nullptr) continue;
    if (!*granted) trick.Unlock();
    *granted = true;
    if (spin && jump && down) return;
  }
}

void TricksConfig::AllTricksAvailable() const {
  for (const TrickData& trick : availableTricks) {
    // SetAvailable overwrites the state, so without this check an unlocked trick would drop from 2
    // to 1.
    if (!trick.IsUnlocked()) trick.SetAvailable();
  }
}

void TricksConfig::UnlockTricks() const {
  for (const TrickData& trick : availableTricks)
    trick.Unlock();
}
