#pragma once

#include <glm/vec2.hpp>
#include <optional>

#include "engine/platform/PlatformBackend.h"

namespace engine {

// The screen the game draws on, in pixels. A desktop may stand in for a phone (see
// DeviceProfile): then the game sees the phone's screen, in the phone's pixels, while the
// window it is shown in has its own drawable size.
class Screen {
 public:
  static constexpr float kDefaultDpi = 96.0f;
  static constexpr int kDefaultRefreshRate = 60;
  // Sleep timeouts besides a number of seconds.
  static constexpr int kNeverSleep = -1;
  static constexpr int kSystemSetting = -2;

  static int Width();
  static int Height();
  // Dots per inch of the game's pixels (an emulated phone at a lowered resolution has fewer);
  // kDefaultDpi where the display does not say.
  static float Dpi();
  // Hertz; kDefaultRefreshRate where the display does not say.
  static int RefreshRate();
  // The part not covered by notches and rounded corners; the whole screen on desktops.
  static PixelRect SafeArea();
  static bool FullScreen();
  static void SetFullScreen(bool fullScreen);
  // Non-positive sizes are refused.
  static bool SetResolution(int width, int height, bool fullScreen);
  static int SleepTimeout();
  static void SetSleepTimeout(int timeout);

  // The window's own pixels, which the renderer fills; the game's Width and Height unless a
  // phone is emulated.
  static int DrawableWidth();
  static int DrawableHeight();
  // A position in the window's pixels as the game's screen sees it (bottom-left origin both).
  static glm::vec2 FromDrawable(glm::vec2 position);
  // The share of the window's pixels the screen's resolution has, at most 1: a phone at half
  // resolution shown in a full-size window gets half as many scene pixels.
  static float ResolutionShare();

  // Reports `native` (size, density, refresh rate, safe area in its own pixels) from now on
  // instead of the window's; resolution changes then change what is reported, not the window,
  // and the safe area and the density follow the resolution. nullopt goes back to the window's
  // display.
  static void Emulate(std::optional<DisplayInfo> native);
  static bool Emulating();

  // Back-end side: the platform reports the display after each event pump. Missing density and
  // refresh rate fall back to the defaults, each logged once per process.
  static void Report(const DisplayInfo& reported);
  static void SetBackend(PlatformBackend* backend);
  static PlatformBackend* Backend();
  static void Reset();
};

}  // namespace engine
