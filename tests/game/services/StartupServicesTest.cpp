/*
 * Checks that the remote switch step and the banner wait for the mediation kit, and act at once
 * when it is already up. The same test runs with the switch on and off.
 */
#include "game/services/StartupServices.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "game/core/GameManager.h"
#include "game/testkit/GameTestKit.h"
#include "kits/ads/AdPresenter.h"
#include "kits/core/KitHost.h"
#include "kits/mediation/MediationKit.h"
#include "kits/progression/ProgressionKit.h"
#include "kits/remoteconfig/RemoteConfig.h"

namespace {

class RemoteSwitch : public ::testing::TestWithParam<bool> {};

TEST_P(RemoteSwitch, WaitsForTheMediationKitThenSetsTheSchemeAndTheExperimentGroup) {
  const bool slingshot = GetParam();
  engine::Resources::SetContentRoot(AXEL_ASSETS_DIR);
  gametest::GameWorld world;
  kits::KitHost& host = kits::KitHost::Require();
  host.Remote().Set(kits::RemoteConfig::kSlingshotInput, slingshot ? "true" : "false");
  // The player configuration is static, so it is reset here and again at the end to keep the cases
  // independent.
  GameManager::playerConfig = {};
  engine::LogCapture log;
  // Both calls come too early and must leave no trace until the kit is up.
  StartupServices::RunRemoteSwitchStep();
  StartupServices::ShowBanner();
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_FALSE(host.Ads().BannerVisible());

  host.Mediation().InitializeSdk();
  world.engine.RunFrames(host.Mediation().InitFrames());
  ASSERT_TRUE(host.Mediation().IsInitialized());
  // The text is "False" in both cases, because it is logged before the remote value is applied.
  EXPECT_EQ(log.Texts(engine::LogLevel::Info),
            std::vector<std::string>{
                "----------------------Slingshot Input: False----------------------"})
      << "the line shows the switch as it stood before the remote value";
  EXPECT_EQ(GameManager::playerConfig.slingshotInput, slingshot);
  EXPECT_EQ(host.Progression().CustomDimension01(),
            slingshot ? "experimentgroup01" : "experimentgroup02");
  EXPECT_TRUE(host.Ads().BannerVisible());

  // By now the configuration holds the remote value, so the line shows it.
  StartupServices::RunRemoteSwitchStep();  // the next level's game scene: at once
  EXPECT_EQ(log.Texts(engine::LogLevel::Info).back(), StartupServices::SlingshotLogLine(slingshot));
  GameManager::playerConfig = {};
}

INSTANTIATE_TEST_SUITE_P(Groups, RemoteSwitch, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Slingshot" : "Button"; });

}  // namespace
