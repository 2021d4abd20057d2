/*
 * Holds one process-wide record of the display and answers the game's questions from it. Report is
 * the meeting point: it keeps the window's figures as `drawable`, picks either those or the
 * emulated phone's, fills in what is missing and publishes the result as `display`, which the
 * getters read. Emulate and SetResolution change their own inputs first and then go through
 * Report. Without a back end the setters still update the record.
 */
#include "engine/platform/Screen.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace engine {
namespace {

constexpr const char* kNoDensity = "display reports no density; using 96 dpi";
constexpr const char* kNoRefresh = "display reports no refresh rate; using 60 Hz";

struct ScreenState {
  DisplayInfo display{
      540, 960, Screen::kDefaultDpi, Screen::kDefaultRefreshRate, PixelRect{0, 0, 540, 960}, false};
  // Starts equal to `display`, so position scaling is one to one until something is reported.
  DisplayInfo drawable = display;
  std::optional<DisplayInfo> native;  // the emulated phone's display at its own resolution
  DisplayInfo emulated;               // that phone at its current resolution
  int sleepTimeout = Screen::kSystemSetting;
  bool loggedNoDensity = false;
  bool loggedNoRefresh = false;
  // Borrowed, never deleted here: whoever sets it must clear it before the back end goes away.
  PlatformBackend* backend = nullptr;
};

ScreenState& State() {
  // Built on first use, so calls made during other static initialisation find it ready.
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

namespace {

// The phone's safe area in its own pixels, at the resolution it now runs at.
PixelRect ScaledSafeArea(const DisplayInfo& native, int width, int height) {
  const PixelRect& area = native.safeArea;
  // An empty area stands for the whole screen; the size checks also keep the divisions below from
  // dividing by zero.
  if (area.width <= 0 || area.height <= 0 || native.width <= 0 || native.height <= 0)
    return PixelRect{0, 0, width, height};
  const auto scaled = [](int value, int to, int from) {
    return static_cast<int>(static_cast<long long>(value) * to / from);
  };
  // Both edges are scaled and the size is their difference, so rounding cannot shift the far edge.
  // With 1000 pixels scaled to 500, x 5 and width 985 give edges 2 and 495, so width 493; scaling
  // the width alone would give 492.
  const int x = scaled(area.x, width, native.width);
  const int y = scaled(area.y, height, native.height);
  return PixelRect{x, y, scaled(area.x + area.width, width, native.width) - x,
                   scaled(area.y + area.height, height, native.height) - y};
}

}  // namespace

bool Screen::SetResolution(int width, int height, bool fullScreen) {
  if (width <= 0 || height <= 0) {
    Log::Error("cannot set the resolution to " + std::to_string(width) + "x" +
               std::to_string(height) + ": sizes must be positive");
    return false;
  }
  ScreenState& state = State();
  if (state.native) {
    // The phone changes its resolution; the window showing it stays as the player left it.
    state.emulated.width = width;
    state.emulated.height = height;
    state.emulated.safeArea = ScaledSafeArea(*state.native, width, height);
    // The display keeps its inches: fewer pixels now span each of them, and what is sized in
    // inches (a label, a drag's length) must see that.
    if (state.native->width > 0) {
      // Worked out from the native density, so repeated changes do not compound: 400 dpi at 1080
      // wide becomes about 267 at 720.
      state.emulated.dpi =
          state.native->dpi * static_cast<float>(width) / static_cast<float>(state.native->width);
    }
    state.emulated.fullScreen = fullScreen;
    // The window has not changed, so its last figures go back in just to republish the phone's.
    Report(state.drawable);
    return true;
  }
  if (state.backend != nullptr) {
    if (!state.backend->SetResolution(width, height, fullScreen)) return false;
    // Read back rather than assumed, since the window may not get exactly the size asked for.
    Report(state.backend->Display());
    return true;
  }
  DisplayInfo display = state.display;
  display.width = width;
  display.height = height;
  // Left empty so that Report replaces it with the whole of the new screen.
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
  // Only kNeverSleep keeps the display awake; a number of seconds is stored but leaves sleeping to
  // the system.
  if (state.backend != nullptr) state.backend->SetSleepAllowed(timeout != kNeverSleep);
}

int Screen::DrawableWidth() {
  return State().drawable.width;
}
int Screen::DrawableHeight() {
  return State().drawable.height;
}

glm::vec2 Screen::FromDrawable(glm::vec2 position) {
  const ScreenState& state = State();
  if (state.drawable.width <= 0 || state.drawable.height <= 0) return position;
  return position *
         glm::vec2(
             static_cast<float>(state.display.width) / static_cast<float>(state.drawable.width),
             static_cast<float>(state.display.height) / static_cast<float>(state.drawable.height));
}

float Screen::ResolutionShare() {
  const ScreenState& state = State();
  if (!state.native || state.drawable.width <= 0 || state.drawable.height <= 0) return 1.0f;
  // The tighter axis decides: a 540x960 phone in a 1080x1920 window gives 0.5. A phone larger than
  // its window is held at 1.
  const float share = std::min(
      static_cast<float>(state.display.width) / static_cast<float>(state.drawable.width),
      static_cast<float>(state.display.height) / static_cast<float>(state.drawable.height));
  return std::clamp(share, 0.0f, 1.0f);
}

void Screen::Emulate(std::optional<DisplayInfo> native) {
  ScreenState& state = State();
  state.native = native;
  if (native) {
    state.emulated = *native;
    state.emulated.safeArea = ScaledSafeArea(*native, native->width, native->height);
    state.emulated.fullScreen = true;  // a phone's game has the whole screen
  }
  Report(state.drawable);
}

bool Screen::Emulating() {
  return State().native.has_value();
}

void Screen::Report(const DisplayInfo& reported) {
  ScreenState& state = State();
  state.drawable = reported;
  DisplayInfo display = state.native ? state.emulated : reported;
  // Written as a negation so that NaN also falls back to the default.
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
  // Also drops the back end, the emulated phone and the logged flags.
  State() = ScreenState();
}

}  // namespace engine
