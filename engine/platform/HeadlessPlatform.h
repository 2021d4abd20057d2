#pragma once

#include <deque>
#include <glm/vec2.hpp>
#include <string>
#include <vector>

#include "engine/platform/InputState.h"
#include "engine/platform/PlatformBackend.h"

namespace engine {

// No window and no GL: the back end of tests and the bot. Input is scripted and reaches the
// game at the start of the next frame, the way real events would.
class HeadlessPlatform final : public PlatformBackend {
 public:
  explicit HeadlessPlatform(int width = 1080, int height = 1920);

  // Scripted input for the next frame. Tap presses in the next frame and lets go in the one
  // after, like the quickest real tap.
  void Press(glm::vec2 position, int64_t source = InputState::kMouse);
  void Move(glm::vec2 position, int64_t source = InputState::kMouse);
  void Release(glm::vec2 position, int64_t source = InputState::kMouse);
  void Tap(glm::vec2 position, int64_t source = InputState::kMouse);
  void PressKey(KeyCode key);
  void ReleaseKey(KeyCode key);
  // Text as a keyboard would type it, reaching the game in the next frame.
  void TypeText(std::string text);

  // What a real window would report.
  void SetFocused(bool focused);
  void SetMinimised(bool minimised) { minimised_ = minimised; }
  void RequestClose() { closeRequested_ = true; }
  void SetDisplay(const DisplayInfo& display) { display_ = display; }

  bool HasWindow() const override { return false; }
  void PumpEvents(InputState& input) override;
  void WaitForEvents(int /*milliseconds*/) override {}
  bool CloseRequested() const override { return closeRequested_; }
  bool GamePaused() const override { return minimised_ || !focused_; }
  DisplayInfo Display() const override { return display_; }
  bool SetResolution(int width, int height, bool fullScreen) override;
  void SetFullScreen(bool fullScreen) override { display_.fullScreen = fullScreen; }
  void SetSleepAllowed(bool allowed) override { sleepAllowed_ = allowed; }
  bool SleepAllowed() const { return sleepAllowed_; }
  void SetSwapInterval(int interval) override { swapInterval_ = interval; }
  int SwapInterval() const { return swapInterval_; }
  void SwapBuffers() override {}
  // No browser to hand it to: the address is logged, and kept for a test to read.
  bool OpenLink(const std::string& address) override;
  const std::vector<std::string>& OpenedLinks() const { return openedLinks_; }

 private:
  std::vector<std::string> openedLinks_;
  enum class Kind { Press, Move, Release, KeyPress, KeyRelease, ReleaseAll, Text };
  struct Scripted {
    Kind kind;
    int64_t source = 0;
    glm::vec2 position{0.0f};
    KeyCode key = KeyCode::None;
    std::string text = {};
  };
  std::vector<Scripted>& Batch(size_t framesAhead);

  std::deque<std::vector<Scripted>> script_;
  DisplayInfo display_;
  bool focused_ = true;
  bool minimised_ = false;
  bool closeRequested_ = false;
  bool sleepAllowed_ = true;
  int swapInterval_ = 1;
};

}  // namespace engine
