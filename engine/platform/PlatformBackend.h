#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class InputState;

struct PixelRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const PixelRect&) const = default;
};

// The display as a back end reports it; zero density or refresh means "not reported".
struct DisplayInfo {
  int width = 0;  // drawable pixels
  int height = 0;
  float dpi = 0.0f;
  int refreshRate = 0;
  PixelRect safeArea;  // empty: the whole screen
  bool fullScreen = false;
};

// What the engine needs from the machine it runs on: a window (or none), its events, its
// display. SDL on desktops and phones, a scripted one for tests and the bot.
class PlatformBackend {
 public:
  virtual ~PlatformBackend() = default;

  // True when there is a window with a current OpenGL context to draw into.
  virtual bool HasWindow() const = 0;
  // The window system's driver in use ("x11", "wayland", "offscreen"…); "" without a window.
  virtual std::string VideoDriver() const { return ""; }
  // Moves pending window and input events into the input queue.
  virtual void PumpEvents(InputState& input) = 0;
  // Blocks up to the given time for an event, for a loop that has nothing to draw.
  virtual void WaitForEvents(int milliseconds) = 0;
  // The player closed the window (or the system asked the game to end).
  virtual bool CloseRequested() const = 0;
  // Minimised or in the background: game time should stand still until it returns.
  virtual bool GamePaused() const = 0;
  virtual DisplayInfo Display() const = 0;

  virtual bool SetResolution(int width, int height, bool fullScreen) = 0;
  virtual void SetFullScreen(bool fullScreen) = 0;
  virtual void SetSleepAllowed(bool allowed) = 0;
  // 0 presents at once, 1 waits for every vertical blank, 2 every second one.
  virtual void SetSwapInterval(int interval) = 0;
  virtual void SwapBuffers() = 0;
  // Hands a web address to the system's browser (a new tab in a page); false when it could not.
  // Only ever given an https: address (engine::OpenLink checks).
  virtual bool OpenLink(const std::string& address) = 0;
};

}  // namespace engine
