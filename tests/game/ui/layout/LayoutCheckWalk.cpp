/*
 * Runs the layout check two ways: over each device profile, where the walk must find nothing to
 * report and meet the screens in a fixed order, and over a home screen broken on purpose, where
 * each misplacement must be named. The second guards the check itself, since a check that reported
 * nothing would pass the first. A test starts its profile before it drives the world, and the
 * fixture undoes the profile and the screen afterwards.
 */
#include "game/ui/LayoutCheck.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/platform/DeviceProfile.h"
#include "engine/platform/Screen.h"
#include "engine/serial/Color.h"
#include "engine/store/Store.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/testkit/GameTestKit.h"
#include "kits/ads/AdPresenter.h"
#include "kits/core/KitHost.h"

namespace {

using ::testing::HasSubstr;

// Every screen the walk must reach, in its order.
const std::vector<std::string> kScreens = {
    "home",   "settings", "leaderboard", "flags",        "skins",
    "tricks", "hud",      "pause",       "end",          "leaderboard after a level",
    "unlock", "consent",  "review",      "interstitial", "rewarded video"};

class LayoutCheckTest : public ::testing::Test {
 protected:
  LayoutCheckTest() { engine::Resources::SetContentRoot(AXEL_ASSETS_DIR); }
  ~LayoutCheckTest() override {
    // Profile and screen are static state, so without these two calls the next test would begin
    // with this phone's shape.
    engine::DeviceProfile::Stop();
    engine::Screen::Reset();
  }
  gametest::GameWorld world;
};

class LayoutOnEveryPhone : public LayoutCheckTest,
                           public ::testing::WithParamInterface<const engine::DeviceProfile*> {};

// Each phone shape, each screen opened as a player opens it: nothing under a notch, a camera
// hole or a home indicator, no control under another element or the banner.
TEST_P(LayoutOnEveryPhone, EveryScreenFitsTheSafeAreaAndEveryControlCanBeTapped) {
  GetParam()->Start();
  const std::vector<LayoutCheck::Screen> screens = LayoutCheck::Walk(world.engine);
  std::vector<std::string> names;
  for (const LayoutCheck::Screen& screen : screens) {
    names.push_back(screen.name);
    EXPECT_THAT(screen.lines, ::testing::IsEmpty()) << screen.name;
  }
  // Compared whole, since a walk that skipped a screen, or returned none, would pass the loop
  // above.
  EXPECT_EQ(names, kScreens);
}

INSTANTIATE_TEST_SUITE_P(Profiles, LayoutOnEveryPhone, ::testing::ValuesIn([] {
                           std::vector<const engine::DeviceProfile*> all;
                           // Binds by reference: the pointers are used long after this lambda
                           // returns, so they must point into the collection, not at a copy.
                           for (const engine::DeviceProfile& p : engine::DeviceProfile::All())
                             all.push_back(&p);
                           return all;
                         }()),
                         [](const auto& info) {
                           std::string name(info.param->name);
                           // GoogleTest takes only letters, digits and underscores in these names,
                           // so "iphone-notch" becomes "iphone_notch".
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

// Home on a notched phone with its title pushed past the right edge, a panel laid over
// the rankings button, and the skins button moved down under the banner: each is one line.
TEST_F(LayoutCheckTest, ReportsAMisplacedElementACoveredButtonAndTheBanner) {
  engine::DeviceProfile::Find("iphone-notch")->Start();
  world.Store().SetInt("LevelsCleared", 4);
  engine::Scene& scene = *world.Enter("Game");
  world.engine.RunFrames(90);
  kits::KitHost::Require().Ads().ShowBanner(engine::Color{0.1f, 0.1f, 0.2f, 1.0f});
  world.engine.RunFrames(2);
  // The baseline: with the banner up and nothing moved there is no line, so the lines below come
  // from the changes made here.
  ASSERT_THAT(LayoutCheck::Inspect("home"), ::testing::IsEmpty());

  auto& title = *scene.Find("Canvas/Home/Title")->GetComponent<engine::ui::RectTransform>();
  title.anchoredPosition.x += 400.0f;
  engine::GameObject& panel = *scene.CreateGameObject("Panel", scene.Find("Canvas/Home"));
  auto& box = *panel.AddComponent<engine::ui::RectTransform>();
  const auto& ranks =
      *scene.Find("Canvas/Home/Rankings")->GetComponent<engine::ui::RectTransform>();
  // Same parent, anchors, pivot, position and size as the rankings button, so the panel lies
  // exactly on it. Its half-transparent image must still count as a cover.
  box.SetAnchors(ranks.anchorMin, ranks.anchorMax, ranks.pivot);
  box.anchoredPosition = ranks.anchoredPosition;
  box.sizeDelta = ranks.sizeDelta;
  panel.AddComponent<engine::ui::Image>()->color = engine::Color{1.0f, 1.0f, 1.0f, 0.5f};
  auto& skins = *scene.Find("Canvas/Home/Skins")->GetComponent<engine::ui::RectTransform>();
  // Anchors and pivot all at the bottom right corner: the button's right edge ends 40 units inside
  // its parent's, its bottom edge on the parent's.
  skins.SetAnchors({1.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 0.0f});
  skins.anchoredPosition = {-40.0f, 0.0f};
  world.engine.RunFrames(1);

  const std::vector<std::string> lines = LayoutCheck::Inspect("home");
  // Counts lines holding the fragment, so further lines are tolerated and the measured distance
  // after "right by" stays out of the match.
  const auto count = [&](const std::string& part) {
    return std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
      return line.find(part) != std::string::npos;
    });
  };
  EXPECT_EQ(count("home: Canvas/Home/Title lies outside the safe area (right by"), 1)
      << ::testing::PrintToString(lines);
  EXPECT_EQ(count("home: Canvas/Home/Rankings is covered by Canvas/Home/Panel"), 1)
      << ::testing::PrintToString(lines);
  EXPECT_EQ(count("home: Canvas/Home/Skins is covered by the ad banner"), 1)
      << ::testing::PrintToString(lines);
}

}  // namespace
