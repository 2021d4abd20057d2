/*
 * Looks skins up in the catalogue and reads and writes their ownership, which is kept in the
 * stored preferences and not in the config object. Each state call forms its key from the skin's
 * name and index, so ConfigureSkins has to fill those in before any state is read or written.
 */
#include "game/ui/collections/SkinsConfig.h"

#include <stdexcept>

#include "engine/serial/TypeBuilder.h"
#include "engine/store/Store.h"
#include "game/core/PrefsManager.h"

using GameSystem::PrefsManager;

namespace {

// The numbers rise with ownership, so IsAvailable tests for above 0 and IsUnlocked for exactly 2.
// A stored 1 is available but not owned; a stored 2 is both.
constexpr int kAvailable = 1;
constexpr int kUnlocked = 2;

std::out_of_range OutOfRange(const std::string& what, int index, int count) {
  return std::out_of_range(what + ": no entry at index " + std::to_string(index) + " of " +
                           std::to_string(count));
}

}  // namespace

void SkinsConfig::DynamicPlayer::Describe(engine::TypeBuilder<DynamicPlayer>& type) {
  // A pointer to an inherited member has the base class's type, so the cast is needed to register
  // path and guid as fields of DynamicPlayer.
  type.Field("path", static_cast<std::string DynamicPlayer::*>(&DynamicResourcesItem::path));
  type.Field("guid", static_cast<std::string DynamicPlayer::*>(&DynamicResourcesItem::guid));
}

void SkinsConfig::SkinData::Describe(engine::TypeBuilder<SkinData>& type) {
  type.Field("title", &SkinData::title);
  type.Field("description", &SkinData::description);
  type.Field("price", &SkinData::price);
  type.Field("icon", &SkinData::icon);
  type.Field("skin", &SkinData::skin);
}

void SkinsConfig::Person::Describe(engine::TypeBuilder<Person>& type) {
  type.Field("name", &Person::name);
  type.Field("availableSkins", &Person::availableSkins);
}

void SkinsConfig::Describe(engine::TypeBuilder<SkinsConfig>& type) {
  type.Field("availableCharacters", &SkinsConfig::availableCharacters);
}

std::string SkinsConfig::SkinData::Key() const {
  return PrefsManager::SkinKey(name, index);
}

bool SkinsConfig::SkinData::IsAvailable() const {
  return PrefsManager::SkinState(name, index) > 0;
}

bool SkinsConfig::SkinData::IsUnlocked() const {
  return PrefsManager::SkinState(name, index) == kUnlocked;
}

void SkinsConfig::SkinData::SetAvailable() const {
  PrefsManager::SetSkinState(name, index, kAvailable);
}

void SkinsConfig::SkinData::Unlock() const {
  PrefsManager::SetSkinState(name, index, kUnlocked);
}

const SkinsConfig::SkinData& SkinsConfig::Person::GetSkin(int index) const {
  // With 3 skins, index 2 is the last that passes and 3 throws. Negative values must be caught
  // before the cast, which would turn -1 into a huge size_t.
  if (index < 0 || index >= Count()) throw OutOfRange("skins of \"" + name + "\"", index, Count());
  return availableSkins[static_cast<size_t>(index)];
}

const SkinsConfig::Person& SkinsConfig::GetCharacter(int index) const {
  if (index < 0 || index >= CharactersCount()) {
    throw OutOfRange("characters of SkinsConfig \"" + Name() + "\"", index, CharactersCount());
  }
  return availableCharacters[static_cast<size_t>(index)];
}

void SkinsConfig::ConfigureSkins() {
  for (Person& person : availableCharacters) {
    for (size_t i = 0; i < person.availableSkins.size(); ++i) {
      person.availableSkins[i].name = person.name;
      person.availableSkins[i].index = static_cast<int>(i);
    }
  }
  // Has to follow the loop, since the key needs the name and index assigned there. Running it
  // again just stores the same 2.
  GetCharacter(0).GetSkin(0).Unlock();
}

void SkinsConfig::UnlockSkins() const {
  for (const Person& person : availableCharacters) {
    for (const SkinData& skin : person.availableSkins)
      skin.Unlock();
  }
}

void SkinsConfig::AllSkinsAvailable() const {
  for (const Person& person : availableCharacters) {
    for (const SkinData& skin : person.availableSkins) {
      // Without this test, SetAvailable would write 1 over an owned skin's 2 and take it away.
      if (!skin.IsUnlocked()) skin.SetAvailable();
    }
  }
}

// The pointer leads into availableCharacters, so it holds only as long as that vector is left
// alone.
const SkinsConfig::SkinData* SkinsConfig::NextSkinToOffer() const {
  const std::optional<SkinPosition> next = NextSkinToOfferPosition();
  return next ? &GetCharacter(next->character).GetSkin(next->skin) : nullptr;
}

// With two characters of three skins each and the first four available, the answer is {1, 1}: all
// of character 0 is passed over, then skin 0 of character 1.
std::optional<SkinsConfig::SkinPosition> SkinsConfig::NextSkinToOfferPosition() const {
  for (int c = 0; c < CharactersCount(); ++c) {
    const Person& person = availableCharacters[static_cast<size_t>(c)];
    for (int s = 0; s < person.Count(); ++s) {
      if (!person.availableSkins[static_cast<size_t>(s)].IsAvailable()) return SkinPosition{c, s};
    }
  }
  return std::nullopt;
}
