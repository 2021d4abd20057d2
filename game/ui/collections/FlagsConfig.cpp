/*
 * Describes the flag configuration to the type system and turns a stored flag name back into a
 * picture. Both lookups compare file names, so a picture is found whatever folder it is in.
 */
#include "game/ui/collections/FlagsConfig.h"

#include <string>

#include "engine/serial/TypeBuilder.h"

void FlagsConfig::Describe(engine::TypeBuilder<FlagsConfig>& type) {
  type.Field("defaultFlag", &FlagsConfig::defaultFlag);
  type.Field("flagSprites", &FlagsConfig::flagSprites)
      .Refusing([](const FlagsConfig& config) -> std::string {
        // The leaderboard dresses its other players with flags drawn from this list.
        if (config.flagSprites.empty()) return "a flag configuration needs at least one flag";
        for (const auto& sprite : config.flagSprites)
          if (!sprite) return "a flag must name a picture, not null";
        return {};
      });
}

std::string FlagsConfig::AssetName(const engine::ui::Sprite& sprite) {
  const std::string& path = sprite.Name();
  const size_t slash = path.find_last_of('/');
  // A name without a slash is already the file name.
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

engine::ui::Sprite* FlagsConfig::FindFlag(std::string_view name) const {
  for (const engine::Ref<engine::ui::Sprite>& sprite : flagSprites) {
    if (sprite && AssetName(*sprite) == name) return sprite.Get();
  }
  return nullptr;
}

// A stored name that matches no picture gives null rather than the default flag, so callers must
// allow for null.
engine::ui::Sprite* FlagsConfig::ChosenFlag(std::string_view storedName) const {
  return storedName.empty() ? DefaultFlag() : FindFlag(storedName);
}
