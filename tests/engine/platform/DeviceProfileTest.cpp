#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/platform/DeviceProfile.h"
#include "engine/platform/Screen.h"
#include "engine/platform/SystemInfo.h"
#include "engine/render/QualitySettings.h"

namespace engine {
namespace {

class DeviceProfileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Screen::Reset();
    QualitySettings::Reset();
  }
  void TearDown() override {
    DeviceProfile::Stop();
    Screen::Reset();
    QualitySettings::Reset();
  }
  // A desktop window of 540x960 drawable pixels, as the platform reports it.
  static void ReportWindow(int width, int height) {
    Screen::Report({width, height, 0.0f, 0, {}, false});
  }
};

TEST_F(DeviceProfileTest, EveryProfileIsAPortraitScreenWithItsSafeAreaInsideIt) {
  std::set<std::string> names;
  for (const DeviceProfile& profile : DeviceProfile::All()) {
    EXPECT_TRUE(names.insert(std::string(profile.name)).second) << profile.name;
    EXPECT_LT(profile.width, profile.height) << profile.name;
    EXPECT_GT(profile.dpi, 0.0f) << profile.name;
    EXPECT_GT(profile.systemMemorySize, 0) << profile.name;
    const PixelRect area = profile.Display().safeArea;
    EXPECT_GE(area.x, 0) << profile.name;
    EXPECT_GE(area.y, 0) << profile.name;
    EXPECT_GT(area.width, 0) << profile.name;
    EXPECT_GT(area.height, 0) << profile.name;
    EXPECT_LE(area.x + area.width, profile.width) << profile.name;
    EXPECT_LE(area.y + area.height, profile.height) << profile.name;
  }
  EXPECT_EQ(DeviceProfile::Find("no-such-phone"), nullptr);
}

TEST_F(DeviceProfileTest, TheGameSeesThePhoneWhileTheWindowKeepsItsOwnPixels) {
  ReportWindow(444, 960);
  const DeviceProfile* phone = DeviceProfile::Find("iphone-notch");
  ASSERT_NE(phone, nullptr);
  phone->Start();
  EXPECT_EQ(Screen::Width(), 1170);
  EXPECT_EQ(Screen::Height(), 2532);
  EXPECT_EQ(Screen::Dpi(), 460.0f);
  EXPECT_EQ(Screen::RefreshRate(), 60);
  EXPECT_EQ(Screen::SafeArea(), (PixelRect{0, 102, 1170, 2289}));
  EXPECT_EQ(SystemInfo::Platform(), RuntimePlatform::IPhone);
  EXPECT_EQ(SystemInfo::SystemMemorySize(), 4096);
  EXPECT_EQ(Screen::DrawableWidth(), 444);
  // The pointer's window pixels land on the phone's: the window's far corner is the phone's.
  EXPECT_FLOAT_EQ(Screen::FromDrawable({444.0f, 960.0f}).x, 1170.0f);
  EXPECT_FLOAT_EQ(Screen::FromDrawable({444.0f, 960.0f}).y, 2532.0f);
  // Later window reports (every frame) do not undo the phone.
  ReportWindow(444, 960);
  EXPECT_EQ(Screen::Width(), 1170);

  DeviceProfile::Stop();
  EXPECT_EQ(Screen::Width(), 444);
  EXPECT_EQ(Screen::Dpi(), Screen::kDefaultDpi);
  EXPECT_EQ(SystemInfo::Platform(), RuntimePlatform::LinuxDesktop);
}

// A phone halving its resolution: the safe area and the density of its pixels follow it (an inch
// now spans half as many), the window stays, and the scene gets the share of the window's pixels
// the phone now draws.
TEST_F(DeviceProfileTest, ALoweredResolutionScalesTheSafeAreaAndTheScenesPixels) {
  struct Case {
    int windowWidth;
    int windowHeight;
    float share;  // a window smaller than the lowered resolution still gets all its pixels
  };
  for (const Case& c : {Case{1170, 2532, 0.5f}, Case{444, 960, 1.0f}}) {
    ReportWindow(c.windowWidth, c.windowHeight);
    DeviceProfile::Find("iphone-notch")->Start();
    ASSERT_TRUE(Screen::SetResolution(585, 1266, true));
    EXPECT_EQ(Screen::Width(), 585);
    EXPECT_EQ(Screen::SafeArea(), (PixelRect{0, 51, 585, 1144}));
    EXPECT_FLOAT_EQ(Screen::Dpi(), 230.0f);
    EXPECT_EQ(Screen::DrawableHeight(), c.windowHeight);
    EXPECT_NEAR(QualitySettings::EffectiveRenderScale(), 0.75f * c.share, 0.01f) << c.windowHeight;
    DeviceProfile::Stop();
  }
}

}  // namespace
}  // namespace engine
