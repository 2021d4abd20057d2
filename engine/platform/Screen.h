#pragma once

#include "engine/platform/PlatformBackend.h"

namespace engine {

// The screen the game draws on, in pixels.
class Screen {
 public:
  static constexpr float kDefaultDpi = 96.0f;
  static constexpr int kDefaultRefreshRate = 60;
  // Sleep timeouts besides a number of seconds.
  static constexpr int kNeverSleep = -1;
  static constexpr int kSystemSetting = -2;

  static int Width();
  static int Height();
  // Dots per inch; kDefaultDpi where the display does not say.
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

  // Back-end side: the platform reports the display after each event pump. Missing density and
  // refresh rate fall back to the defaults, each logged once per process.
  static void Report(const DisplayInfo& reported);
  static void SetBackend(PlatformBackend* backend);
  static PlatformBackend* Backend();
  static void Reset();
};

}  // namespace engine
