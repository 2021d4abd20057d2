#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "game/util/ResourcesItem.h"

namespace engine {
template <typename T>
class TypeBuilder;
}

class Player;

// The characters the player's skater can look like, each with its skins, in menu order. Each
// skin's ownership lives in the stored progress under a key of its own (PrefsManager::SkinKey:
// the character's name and the skin's position): 0 (or absent) not available, 1 available,
// 2 unlocked.
class SkinsConfig : public engine::Object {
 public:
  // The skater model of a skin: the root Player of a template below Resources.
  struct DynamicPlayer : QuillLibrary::ResourcesItem<Player> {
    DynamicPlayer() : ResourcesItem<Player>("Player") {}
    static void Describe(engine::TypeBuilder<DynamicPlayer>& type);
  };

  struct SkinData {
    // Filled by ConfigureSkins, not authored: the character's name and the skin's position.
    std::string name;
    int index = 0;
    // What the menus call the skin ("Silver Waltz"); authored per skin. `name` stays the
    // character's, since the stored keys are made from it.
    std::string title;
    std::string description;
    int price = 0;
    // Sprite path below Resources; the skins menu loads it.
    std::string icon;
    DynamicPlayer skin;

    // The title, or the character's name for a skin that has none.
    const std::string& DisplayName() const { return title.empty() ? name : title; }
    // Built afresh on every call from name and index.
    std::string Key() const;
    bool IsAvailable() const;
    bool IsUnlocked() const;
    // Stores 1, also over an unlocked skin: callers only offer skins not yet available.
    void SetAvailable() const;
    void Unlock() const;

    static void Describe(engine::TypeBuilder<SkinData>& type);
  };
  using SkinsArray = std::vector<SkinData>;

  struct Person {
    std::string name;
    SkinsArray availableSkins;

    const std::string& Name() const { return name; }
    int Count() const { return static_cast<int>(availableSkins.size()); }
    // Fails with an index failure outside [0, Count()).
    const SkinData& GetSkin(int index) const;

    static void Describe(engine::TypeBuilder<Person>& type);
  };
  using PersonArray = std::vector<Person>;

  PersonArray availableCharacters;

  int CharactersCount() const { return static_cast<int>(availableCharacters.size()); }
  // Fails with an index failure outside [0, CharactersCount()).
  const Person& GetCharacter(int index) const;

  // Names and numbers every skin, then unlocks skin 0 of character 0; every reader of skin
  // state relies on it having run in the scene. Fails, naming the asset, when there is no
  // first skin to unlock.
  void ConfigureSkins();
  void UnlockSkins() const;
  void AllSkinsAvailable() const;

  // Where a skin sits: its character's position in the catalogue and its own within it.
  struct SkinPosition {
    int character = -1;
    int skin = -1;
  };

  // The next skin to offer: characters in order, each one's skins in order, the first that is
  // not available yet; nullptr (or nothing) when every skin is.
  const SkinData* NextSkinToOffer() const;
  std::optional<SkinPosition> NextSkinToOfferPosition() const;

  static void Describe(engine::TypeBuilder<SkinsConfig>& type);
};
