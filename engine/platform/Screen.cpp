#include "engine/platform/Screen.h"

#include "engine/core/Log.h"

namespace engine {
namespace {

constexpr const char* kNoDensity = "display reports no density; using 96 dpi";
constexpr const char* kNoRefresh = "display reports no refresh rate; using 60 Hz";

struct ScreenState {
  DisplayInfo display{
      540, 960, Screen::kDefaultDpi, Screen::kDefaultRefreshRate, PixelRect{0, 0, 540, 960}, false};
  int sleepTimeout = Screen::kSystemSetting;
  bool loggedNoDensity = false;
  bool loggedNoRefresh = false;
  PlatformBackend* backend = nullptr;
};

ScreenState& State() {
  static ScreenState state;
  return state;
}

}  // namespace

int Screen::Width() {
  return State().display.width;
}
int Screen::Height() {
  return State().display.height;
}
float Screen::Dpi() {
  return State().display.dpi;
}
int Screen::RefreshRate() {
  return State().display.refreshRate;
}
PixelRect Screen::SafeArea() {
  return State().display.safeArea;
}
bool Screen::FullScreen() {
  return State().display.fullScreen;
}

void Screen::SetFullScreen(bool fullScreen) {
  ScreenState& state = State();
  if (state.backend != nullptr) state.backend->SetFullScreen(fullScreen);
  state.display.fullScreen = fullScreen;
}

bool Screen::SetResolution(int width, int height, bool fullScreen) {
  if (width <= 0 || height <= 0) {
    Log::Error("cannot set the resolution to " + std::to_string(width) + "x" +
               std::to_string(height) + ": sizes must be positive");
    return false;
  }
  ScreenState& state = State();
  if (state.backend != nullptr) {
    if (!state.backend->SetResolution(width, height, fullScreen)) return false;
    Report(state.backend->Display());
    return true;
  }
  DisplayInfo display = state.display;
  display.width = width;
  display.height = height;
  display.safeArea = {};
  display.fullScreen = fullScreen;
  Report(display);
  return true;
}

int Screen::SleepTimeout() {
  return State().sleepTimeout;
}

void Screen::SetSleepTimeout(int timeout) {
  ScreenState& state = State();
  state.sleepTimeout = timeout;
  if (state.backend != nullptr) state.backend->SetSleepAllowed(timeout != kNeverSleep);
}

void Screen::Report(const DisplayInfo& reported) {
  ScreenState& state = State();
  DisplayInfo display = reported;
  if (!(display.dpi > 0.0f)) {
    display.dpi = kDefaultDpi;
    if (!state.loggedNoDensity) Log::Info(kNoDensity);
    state.loggedNoDensity = true;
  }
  if (display.refreshRate <= 0) {
    display.refreshRate = kDefaultRefreshRate;
    if (!state.loggedNoRefresh) Log::Info(kNoRefresh);
    state.loggedNoRefresh = true;
  }
  if (display.safeArea.width <= 0 || display.safeArea.height <= 0) {
    display.safeArea = PixelRect{0, 0, display.width, display.height};
  }
  state.display = display;
}

void Screen::SetBackend(PlatformBackend* backend) {
  State().backend = backend;
}
PlatformBackend* Screen::Backend() {
  return State().backend;
}

void Screen::Reset() {
  State() = ScreenState();
}

}  // namespace engine
