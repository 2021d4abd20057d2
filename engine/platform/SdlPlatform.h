#pragma once

#include <memory>
#include <string>

#include "engine/platform/KeyCode.h"
#include "engine/platform/PlatformBackend.h"

struct SDL_Window;
union SDL_Event;

namespace engine {

struct WindowOptions {
  std::string title = "Axel";
  // Logical size; a high-density display gets more pixels for the same size.
  int width = 540;
  int height = 960;
  bool fullScreen = false;
  bool vSync = true;
  // A size larger than the display's usable area is shrunk to it, keeping its aspect.
  bool fitDisplay = false;
};

// A resizable window with an OpenGL 3.3 core context, on SDL2.
class SdlPlatform final : public PlatformBackend {
 public:
  // nullptr after logging why the window or its context could not be made. Logs the video
  // driver it opened the window with.
  static std::unique_ptr<SdlPlatform> Open(const WindowOptions& options = {});
  // Why no window can be opened on this machine as it is set up, or empty when one may be:
  // on a desktop without a display, SDL would fall back to drawing off screen, which shows
  // nothing. Asks SDL nothing, so a caller can stop before SDL writes anything of its own.
  static std::string NoDisplayReason();
  ~SdlPlatform() override;

  bool HasWindow() const override { return true; }
  std::string VideoDriver() const override;
  void PumpEvents(InputState& input) override;
  void WaitForEvents(int milliseconds) override;
  bool CloseRequested() const override { return closeRequested_; }
  bool GamePaused() const override { return minimised_ || !focused_; }
  DisplayInfo Display() const override { return display_; }
  bool SetResolution(int width, int height, bool fullScreen) override;
  void SetFullScreen(bool fullScreen) override;
  void SetSleepAllowed(bool allowed) override;
  void SetSwapInterval(int interval) override;
  void SwapBuffers() override;
  bool OpenLink(const std::string& address) override;

  // Translates one event. Public so that made-up events can be fed in.
  void HandleEvent(const SDL_Event& event, InputState& input);
  static KeyCode TranslateKey(int sdlKeycode);

 private:
  SdlPlatform() = default;
  void RefreshDisplay();

  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  DisplayInfo display_;
  int windowWidth_ = 1;  // in the units mouse events use
  int windowHeight_ = 1;
  bool focused_ = true;
  bool minimised_ = false;
  bool closeRequested_ = false;
  int swapInterval_ = -1;
};

}  // namespace engine
