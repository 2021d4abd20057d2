// The save across a process that the system kills in the middle of a moment of the game: the
// next start sees the whole moment or none of it.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/store/Store.h"
#include "game/core/ConfigLibrary.h"
#include "game/core/GameEvents.h"
#include "game/core/Wallet.h"
#include "game/skaters/GameplayConfig.h"
#include "game/skaters/LevelWorld.h"
#include "game/skaters/TricksConfig.h"
#include "game/testkit/GameTestKit.h"
#include "game/ui/collections/SkinUnlockViewController.h"
#include "game/ui/collections/SkinsConfig.h"
#include "game/ui/collections/SkinsViewController.h"
#include "game/ui/collections/TricksViewController.h"
#include "game/ui/screens/ScreenWorld.h"
#include "game/ui/screens/UpgradeButton.h"

namespace {

namespace fs = std::filesystem;

// A data directory of its own, removed with what the game wrote into it.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "axel-kill-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const fs::path& Path() const { return path_; }
  fs::path operator/(std::string_view name) const { return path_ / name; }

 private:
  fs::path path_;
};

// What the next start reads of the values a level's end changes.
struct Saved {
  int wallet = 0;
  int earnings = 0;
  int levels = 0;
  int trackIndex = 0;
  float unlock = 0.0f;
  int onboardingDone = 0;

  static Saved Read(const fs::path& dir) {
    const std::unique_ptr<engine::Store> store = engine::Store::Open(dir);
    return {store->GetInt("WalletBalance"),        store->GetInt("CareerEarnings"),
            store->GetInt("LevelsCleared"),        store->GetInt("TrackLevelIndex"),
            store->GetFloat("SkinUnlockProgress"), store->GetInt("ObDone")};
  }
  bool operator==(const Saved&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Saved& s) {
  return out << "wallet " << s.wallet << ", earnings " << s.earnings << ", levels " << s.levels
             << ", track index " << s.trackIndex << ", unlock " << s.unlock << ", onboarding "
             << s.onboardingDone;
}

// A returning player with a track level to play next.
void SeedReturningPlayer(const fs::path& dir) {
  const std::unique_ptr<engine::Store> store = engine::Store::Open(dir);
  store->SetInt("LevelsCleared", 3);
  store->SetInt("TrackLevelIndex", 2);
  store->SetInt("WalletBalance", 100);
  store->SetInt("CareerEarnings", 500);
}

// Runs `play` in a child process, which ends with status 0 when it returns; gives the wait
// status. `play` gets the kill switch to arm just before the moment: from then on, the child is
// killed the instant the store applies the first write of `killAt` (never, when it is empty),
// and every key written is appended to `dir`/written, one a line.
using Arm = std::function<void()>;
int RunInChild(const fs::path& dir, const std::string& killAt,
               const std::function<void(const Arm&)>& play) {
  const pid_t child = fork();
  if (child != 0) {
    int status = -1;
    waitpid(child, &status, 0);
    return status;
  }
  // The child never unwinds, so whatever it makes below the temporary directory goes into the
  // test's own folder, which the parent removes.
  ::setenv("TMPDIR", dir.c_str(), 1);
  std::ofstream written(dir / "written");
  play([&] {
    engine::Engine::Current()->GetStore().SetWriteListener([&](std::string_view key) {
      written << key << std::endl;
      if (key == killAt) std::raise(SIGKILL);
    });
  });
  written.close();
  std::_Exit(0);
}

bool Killed(int status) {
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

std::vector<std::string> Lines(const fs::path& file) {
  std::vector<std::string> lines;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

// Seven gems picked up on the way, each a wallet change committed as it happens; then the end
// point, which pays the level's gems again as its bonus and stores the level as cleared.
void PlayToTheEndPoint(const fs::path& dir, const Arm& arm) {
  leveltest::LevelWorld level(3, [&](engine::Store&) {
    // The world's own store is in memory; this run's is the data directory's.
    engine::Engine::Current()->SetStore(engine::Store::Open(dir));
  });
  level.Start();
  level.ThePlayer().SetCanMove(false);
  for (int gem = 0; gem < 7; ++gem)
    GameEvents::Publish(GameEvents::AddToWallet{1});
  arm();
  level.ThePlayer().OnTriggerEnter(level.Tagged("EndPoint"));
}

const Saved kBeforeTheEnd{107, 507, 3, 2, 0.0f, 0};
const Saved kAfterTheEnd{114, 514, 4, 3, 0.34f, 1};

// What the level's end writes, in the order it does.
const char* const kLevelEndWrites[] = {
    "CareerEarnings",   "WalletBalance",        "LevelsCleared",   "SkinUnlockProgress",
    "Kits.PlaySeconds", "Kits.LevelsCompleted", "TrackLevelIndex", "ObDone",
};

TEST(LevelEndKill, AnEndPointReachedWithoutAKillIsSavedWhole) {
  TempDir dir;
  SeedReturningPlayer(dir.Path());
  ASSERT_EQ(RunInChild(dir.Path(), "", [&](const Arm& arm) { PlayToTheEndPoint(dir.Path(), arm); }),
            0);
  EXPECT_EQ(Lines(dir / "written"),
            std::vector<std::string>(std::begin(kLevelEndWrites), std::end(kLevelEndWrites)));
  EXPECT_EQ(Saved::Read(dir.Path()), kAfterTheEnd);
}

class LevelEndKillAt : public ::testing::TestWithParam<const char*> {};

// Killed after any of the level end's writes (the last one too: it is not committed yet), the
// next start has neither the bonus nor the level, and plays and pays the level once more.
TEST_P(LevelEndKillAt, TheNextStartHasNoneOfTheLevelsEnd) {
  TempDir dir;
  SeedReturningPlayer(dir.Path());
  ASSERT_TRUE(Killed(RunInChild(dir.Path(), GetParam(),
                                [&](const Arm& arm) { PlayToTheEndPoint(dir.Path(), arm); })));
  EXPECT_EQ(Lines(dir / "written").back(), GetParam());
  EXPECT_EQ(Saved::Read(dir.Path()), kBeforeTheEnd);
}

INSTANTIATE_TEST_SUITE_P(Writes, LevelEndKillAt, ::testing::ValuesIn(kLevelEndWrites),
                         [](const auto& info) {
                           std::string name = info.param;
                           std::erase(name, '.');
                           return name;
                         });

// A gain on the home screen, outside any level: earnings and balance go together.
TEST(WalletChangeKill, EarningsAndBalanceAreSavedTogether) {
  for (const char* killAt : {"CareerEarnings", "WalletBalance", ""}) {
    SCOPED_TRACE(*killAt != '\0' ? std::string("killed after ") + killAt : "not killed");
    TempDir dir;
    SeedReturningPlayer(dir.Path());
    const int status = RunInChild(dir.Path(), killAt, [&](const Arm& arm) {
      gametest::GameWorld world;
      world.engine.SetStore(engine::Store::Open(dir.Path()));
      GameEvents::Init();
      engine::GameObject* root = world.engine.ActiveScene()->CreateGameObject("Services");
      auto* library = root->AddComponent<ConfigLibrary>();
      GameplayConfig config;
      library->mainConfigs.emplace_back(&config);
      auto* wallet = root->AddComponent<Wallet>();
      library->Init();
      wallet->Init();
      // Killed once the change is announced: by then it must be on the disk.
      GameEvents::Receive<GameEvents::UpdatedWallet>().Subscribe(
          [](const GameEvents::UpdatedWallet&) { std::raise(SIGKILL); });
      arm();
      GameEvents::Publish(GameEvents::AddToWallet{40});
    });
    ASSERT_TRUE(Killed(status)) << status;
    const Saved saved = Saved::Read(dir.Path());
    if (*killAt != '\0') {
      EXPECT_EQ(saved.wallet, 100);
      EXPECT_EQ(saved.earnings, 500);
    } else {
      EXPECT_EQ(saved.wallet, 140);
      EXPECT_EQ(saved.earnings, 540);
    }
  }
}

// A purchase: the gems (or the unlock bar's fill) and what they buy are one moment of the save.
// Each is made in the real game scene over a data directory with gems to spend.
struct Purchase {
  const char* name;
  std::function<void(screentest::ScreenWorld&, const Arm&)> make;
};

void PlayPurchase(const fs::path& dir, const Purchase& purchase, const Arm& arm) {
  screentest::ScreenWorld screens(3, [&](engine::Store&) {
    engine::Engine::Current()->SetStore(engine::Store::Open(dir));
    engine::Store& store = engine::Engine::Current()->GetStore();
    store.SetInt("LevelsCleared", 3);
    store.SetInt("WalletBalance", 5000);
  });
  purchase.make(screens, arm);
}

const Purchase kPurchases[] = {
    {"Upgrade",
     [](screentest::ScreenWorld& screens, const Arm& arm) {
       for (UpgradeButton* button : screens.scene->FindObjectsOfType<UpgradeButton>(true)) {
         if (button->upgradeType != UpgradeConfig::UpgradeType::Accuracy) continue;
         arm();
         button->Upgrade(false);
       }
     }},
    {"Skin",
     [](screentest::ScreenWorld& screens, const Arm& arm) {
       ConfigLibrary::GetConfigByType<SkinsConfig>()->GetCharacter(0).GetSkin(1).SetAvailable();
       GameEvents::Publish(GameEvents::ShowSkinsMenu{});
       screens.Frames(1);
       auto& menu = screens.Find<SkinsViewController>();
       menu.OnSkinPressed(1);
       arm();
       menu.Buy();
     }},
    {"UnlockedSkin",
     [](screentest::ScreenWorld& screens, const Arm& arm) {
       GameEvents::Publish(GameEvents::NewUnlock{true});
       screens.Frames(1);
       arm();
       screens.Find<SkinUnlockViewController>().GrantReward();
     }},
    {"Trick",
     [](screentest::ScreenWorld& screens, const Arm& arm) {
       ConfigLibrary::GetConfigByType<TricksConfig>()->GetTrick(1).SetAvailable();
       GameEvents::Publish(GameEvents::ShowTricksMenu{});
       screens.Frames(1);
       auto& menu = screens.Find<TricksViewController>();
       menu.OnTrickPressed(1);
       arm();
       menu.Buy();
     }},
};

// Every key as the next start reads it, typed, so that a value and its absence differ.
std::map<std::string, std::string> Snapshot(const fs::path& dir,
                                            const std::vector<std::string>& keys) {
  const std::unique_ptr<engine::Store> store = engine::Store::Open(dir);
  std::map<std::string, std::string> values;
  for (const std::string& key : keys) {
    switch (store->TypeOf(key)) {
      case engine::StoredType::Int:
        values[key] = std::to_string(store->GetInt(key));
        break;
      case engine::StoredType::Float:
        values[key] = std::to_string(store->GetFloat(key));
        break;
      case engine::StoredType::String:
        values[key] = "'" + store->GetString(key) + "'";
        break;
      default:
        values[key] = "absent";
        break;
    }
  }
  return values;
}

class PurchaseKill : public ::testing::TestWithParam<Purchase> {};

// Killed after any of a purchase's writes, the next start has either all of it or none: no
// gems spent on nothing, and nothing got for free.
TEST_P(PurchaseKill, TheNextStartHasAllOfThePurchaseOrNone) {
  const Purchase& purchase = GetParam();
  std::vector<std::string> writes;
  std::map<std::string, std::string> before;
  {
    // Killed the moment the purchase begins: what it starts from.
    TempDir dir;
    ASSERT_TRUE(Killed(RunInChild(dir.Path(), "", [&](const Arm&) {
      PlayPurchase(dir.Path(), purchase, [] { std::raise(SIGKILL); });
    })));
    TempDir made;
    ASSERT_EQ(RunInChild(made.Path(), "",
                         [&](const Arm& arm) { PlayPurchase(made.Path(), purchase, arm); }),
              0);
    writes = Lines(made / "written");
    ASSERT_FALSE(writes.empty()) << "the purchase wrote nothing";
    ASSERT_NE(Snapshot(made.Path(), writes), Snapshot(dir.Path(), writes)) << "nothing bought";
    before = Snapshot(dir.Path(), writes);
  }
  for (const std::string& killAt : writes) {
    SCOPED_TRACE("killed after " + killAt);
    TempDir dir;
    ASSERT_TRUE(Killed(RunInChild(
        dir.Path(), killAt, [&](const Arm& arm) { PlayPurchase(dir.Path(), purchase, arm); })));
    EXPECT_EQ(Snapshot(dir.Path(), writes), before);
  }
}

INSTANTIATE_TEST_SUITE_P(Purchases, PurchaseKill, ::testing::ValuesIn(kPurchases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
