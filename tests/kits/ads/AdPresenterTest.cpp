#include "kits/ads/AdPresenter.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/platform/DeviceProfile.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "kits/core/Overlay.h"
#include "kits/testkit/KitWorld.h"

namespace kits {
namespace {

// Where a box lands on the screen, in the screen's pixels.
engine::ui::Rect OnScreen(const engine::GameObject& object) {
  // Converts the two corners separately and rebuilds the box from them. The object must sit under
  // a Canvas.
  const auto* canvas = object.GetComponentInParent<engine::ui::Canvas>();
  const engine::ui::Rect box = kittest::CanvasBox(object);
  return engine::ui::Rect::MinMax(canvas->CanvasToScreen(box.Min()),
                                  canvas->CanvasToScreen(box.Max()));
}

// The banner lives in the persistent scene, so it is looked up there by name; a Banner without a
// Strip child is passed over.
engine::GameObject& BannerStrip(kittest::KitWorld& world) {
  for (engine::GameObject* object : world.engine.PersistentScene().RootObjects()) {
    if (object->Name() != "Banner") continue;
    if (engine::Transform* strip = object->transform()->Find("Strip")) return *strip->gameObject();
  }
  throw std::runtime_error("no banner strip");
}

// The banner stands on the bottom of the safe area, never on the home indicator, and spans it.
TEST(Banner, SitsOnTheBottomOfTheSafeArea) {
  for (const char* name : {"iphone-notch", "android-1440", "android-1080"}) {
    SCOPED_TRACE(name);
    kittest::KitWorld world;
    engine::DeviceProfile::Find(name)->Start();
    world.host->Ads().ShowBanner(overlay::kInk);
    world.Frames(1);
    const engine::PixelRect safe = engine::Screen::SafeArea();
    const engine::ui::Rect strip = OnScreen(BannerStrip(world));
    EXPECT_NEAR(strip.y, static_cast<float>(safe.y), 1.0f);
    EXPECT_NEAR(strip.x, static_cast<float>(safe.x), 1.0f);
    EXPECT_NEAR(strip.width, static_cast<float>(safe.width), 1.0f);
    const float scale =
        BannerStrip(world).GetComponentInParent<engine::ui::Canvas>()->ScaleFactor();
    // Dividing by the scale turns pixels back into canvas units: at a scale of 2, a strip 300
    // pixels high counts as 150.
    EXPECT_NEAR(strip.height / scale, 150.0f, 0.5f) << "as tall as on any phone";
    engine::DeviceProfile::Stop();
  }
}

// The strip is built on the first show; a later show in another colour must still take it.
TEST(Banner, EachShowTakesTheColourItAsksFor) {
  kittest::KitWorld world;
  const engine::Color first{0.1f, 0.2f, 0.3f, 1.0f};
  const engine::Color second{0.9f, 0.5f, 0.1f, 1.0f};
  for (const engine::Color& asked : {first, second, first}) {
    world.host->Ads().ShowBanner(asked);
    world.Frames(1);
    const auto* background = BannerStrip(world).GetComponent<engine::ui::Image>();
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->color, asked);
    world.host->Ads().HideBanner();
  }
}

}  // namespace
}  // namespace kits
