/*
 * Checks a skin catalogue whose ownership lives in the engine's store, as one integer per skin
 * under a key built from the character's name and the skin's position. ConfigureSkins comes first
 * and makes the first character's first skin owned; later reads and the walk that picks the next
 * skin to offer follow what the store holds at that moment. The last test loads the shipped
 * catalogue and checks its content instead.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/serial/Resources.h"
#include "engine/store/Store.h"
#include "game/testkit/GameTestKit.h"
#include "game/ui/collections/SkinsConfig.h"

namespace {

SkinsConfig::Person Character(const std::string& name, int skins) {
  SkinsConfig::Person person;
  person.name = name;
  person.availableSkins.resize(static_cast<size_t>(skins));
  return person;
}

class SkinsConfigTest : public ::testing::Test {
 protected:
  SkinsConfigTest() {
    config.availableCharacters = {Character("Mia", 3), Character("Empty", 0), Character("Leo", 2)};
    config.ConfigureSkins();
  }
  const SkinsConfig::SkinData& Skin(int character, int skin) {
    return config.GetCharacter(character).GetSkin(skin);
  }

  // The members initialise in this order, before the constructor body runs, so the store exists by
  // the time ConfigureSkins writes to it.
  engine::Engine engine;
  engine::Store& store = engine.GetStore();
  SkinsConfig config;
};

TEST_F(SkinsConfigTest, AFreshInstallOwnsExactlyTheFirstSkin) {
  EXPECT_EQ(store.GetInt("Skin_Mia_0"), 2);
  EXPECT_TRUE(Skin(0, 0).IsUnlocked());
  for (auto [c, s] : std::vector<std::pair<int, int>>{{0, 1}, {0, 2}, {2, 0}, {2, 1}})
    EXPECT_FALSE(Skin(c, s).IsAvailable()) << c << "/" << s;
  EXPECT_EQ(Skin(0, 2).Key(), "Skin_Mia_2");
  EXPECT_EQ(Skin(2, 1).name, "Leo");
  EXPECT_EQ(Skin(2, 1).index, 1);
}

// Ownership means exactly 2: a stored 3 still reads as available but not as unlocked, while 0 and
// a missing key both read as neither.
TEST_F(SkinsConfigTest, StoredStatesReadAsTheyShould) {
  struct Row {
    std::optional<int> stored;
    bool available, unlocked;
  };
  for (const Row& row : std::vector<Row>{{std::nullopt, false, false},
                                         {0, false, false},
                                         {1, true, false},
                                         {2, true, true},
                                         {3, true, false}}) {
    SCOPED_TRACE(row.stored.value_or(-1));
    // Clearing the key first keeps one row's value from reaching the next, and lets the nullopt
    // row read a key that is absent.
    store.DeleteKey("Skin_Leo_1");
    if (row.stored) store.SetInt("Skin_Leo_1", *row.stored);
    EXPECT_EQ(Skin(2, 1).IsAvailable(), row.available);
    EXPECT_EQ(Skin(2, 1).IsUnlocked(), row.unlocked);
  }
}

TEST_F(SkinsConfigTest, MaintenanceOperationsAndTheOfferWalk) {
  // Characters in order, each one's skins in order; the skinless character is passed over.
  EXPECT_EQ(config.NextSkinToOffer(), &Skin(0, 1));
  Skin(0, 1).SetAvailable();
  // Mia now holds 2, 1 and 2, so nothing of hers is left to offer and the walk lands on Leo's
  // first skin.
  Skin(0, 2).Unlock();
  EXPECT_EQ(config.NextSkinToOffer(), &Skin(2, 0));
  ASSERT_TRUE(config.NextSkinToOfferPosition());
  EXPECT_EQ(config.NextSkinToOfferPosition()->character, 2) << "positions count the skinless one";
  EXPECT_EQ(config.NextSkinToOfferPosition()->skin, 0);
  config.AllSkinsAvailable();
  EXPECT_EQ(store.GetInt("Skin_Mia_2"), 2) << "an owned skin stays owned";
  EXPECT_EQ(store.GetInt("Skin_Leo_0"), 1);
  EXPECT_EQ(config.NextSkinToOffer(), nullptr);
  EXPECT_FALSE(config.NextSkinToOfferPosition());
  config.UnlockSkins();
  EXPECT_TRUE(Skin(2, 1).IsUnlocked());
}

// Both characters build the key Skin_Ana_0, so unlocking the first one's opening skin shows on the
// second as well.
TEST_F(SkinsConfigTest, CharactersSharingANameShareStatesByPosition) {
  SkinsConfig twins;
  twins.availableCharacters = {Character("Ana", 2), Character("Ana", 1)};
  twins.ConfigureSkins();
  EXPECT_TRUE(twins.GetCharacter(1).GetSkin(0).IsUnlocked());
}

TEST_F(SkinsConfigTest, ACatalogueWithoutAFirstSkinCannotBeConfigured) {
  SkinsConfig empty;
  EXPECT_THROW(empty.ConfigureSkins(), std::out_of_range);
  SkinsConfig skinless;
  skinless.availableCharacters = {Character("Ghost", 0)};
  EXPECT_THROW(skinless.ConfigureSkins(), std::out_of_range);
  // Three characters make 0 to 2 the valid range, and 3 is the first index past it.
  EXPECT_THROW(config.GetCharacter(3), std::out_of_range);
  EXPECT_THROW(config.GetCharacter(0).GetSkin(-1), std::out_of_range);
}

TEST(SkinsContent, ThreeCharactersOfThreeSkinsPointingAtSkaterTemplates) {
  gametest::GameWorld world;
  // The root has to be set before Load, which resolves the catalogue's path against it.
  engine::Resources::SetContentRoot(AXEL_ASSETS_DIR);
  engine::Ref<SkinsConfig> config = engine::Resources::Load<SkinsConfig>("Configs/SkinsConfig");
  ASSERT_TRUE(config);
  ASSERT_GE(config->CharactersCount(), 3);
  for (int c = 0; c < config->CharactersCount(); ++c) {
    const SkinsConfig::Person& person = config->GetCharacter(c);
    EXPECT_FALSE(person.Name().empty());
    EXPECT_GE(person.Count(), 3);
    for (int s = 0; s < person.Count(); ++s) {
      const SkinsConfig::SkinData& skin = person.GetSkin(s);
      EXPECT_FALSE(skin.description.empty());
      EXPECT_FALSE(skin.icon.empty());
      // A skin without a template path becomes an empty string here and fails the comparison; a
      // character Mia needs "Skaters/Mia 0" for her first skin.
      EXPECT_EQ(skin.skin.RelativePath().value_or(""),
                "Skaters/" + person.Name() + " " + std::to_string(s));
    }
  }
}

}  // namespace
