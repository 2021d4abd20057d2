#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/ui/Sprite.h"
#include "game/core/Prefs.h"

namespace engine {
template <typename T>
class TypeBuilder;
}

// The flag pictures a player can stand under, in panel order, and the one shown before any
// choice. A flag is known by its picture's asset name, which is what the store keeps.
class FlagsConfig : public engine::Object {
 public:
  // The stored choice: the chosen picture's asset name, absent or empty before the first one.
  static constexpr std::string_view kFlagKey = GameSystem::Strings::Prefs::Flag;

  engine::Ref<engine::ui::Sprite> defaultFlag;
  std::vector<engine::Ref<engine::ui::Sprite>> flagSprites;

  engine::ui::Sprite* DefaultFlag() const { return defaultFlag.Get(); }
  const std::vector<engine::Ref<engine::ui::Sprite>>& FlagSprites() const { return flagSprites; }

  // What the store keeps for a picture: its file name, without the folders ("UI/Flags/France"
  // is "France"), so that moving the pictures keeps the players' choices.
  static std::string AssetName(const engine::ui::Sprite& sprite);
  // The first picture of that name; none when nothing matches.
  engine::ui::Sprite* FindFlag(std::string_view name) const;
  // What the player's flag is for a stored name: the default flag for an empty one.
  engine::ui::Sprite* ChosenFlag(std::string_view storedName) const;

  static void Describe(engine::TypeBuilder<FlagsConfig>& type);
};
