/*
 * Replays scripted input into the game and keeps the window's state in plain fields. The script is
 * a queue of batches, one for each coming PumpEvents call: the input methods append to the front
 * batch, and PumpEvents takes that batch off and passes its events to InputState in the order they
 * were scripted. Frames are therefore counted in PumpEvents calls, not in time.
 */
#include "engine/platform/HeadlessPlatform.h"

#include "engine/core/Log.h"
#include "engine/platform/Screen.h"

namespace engine {

HeadlessPlatform::HeadlessPlatform(int width, int height) {
  display_.width = width;
  display_.height = height;
  display_.dpi = Screen::kDefaultDpi;
  display_.refreshRate = Screen::kDefaultRefreshRate;
  display_.safeArea = PixelRect{0, 0, width, height};
}

// Zero means the batch the next PumpEvents takes. Missing batches are added empty, so asking for 1
// on an empty script creates two. The reference is good only until PumpEvents removes that batch.
std::vector<HeadlessPlatform::Scripted>& HeadlessPlatform::Batch(size_t framesAhead) {
  while (script_.size() <= framesAhead)
    script_.emplace_back();
  return script_[framesAhead];
}

void HeadlessPlatform::Press(glm::vec2 position, int64_t source) {
  Batch(0).push_back({Kind::Press, source, position});
}
void HeadlessPlatform::Move(glm::vec2 position, int64_t source) {
  Batch(0).push_back({Kind::Move, source, position});
}
void HeadlessPlatform::Release(glm::vec2 position, int64_t source) {
  Batch(0).push_back({Kind::Release, source, position});
}
// Two taps scripted before the same frame put both presses in the first batch and both releases in
// the second.
void HeadlessPlatform::Tap(glm::vec2 position, int64_t source) {
  Batch(0).push_back({Kind::Press, source, position});
  Batch(1).push_back({Kind::Release, source, position});
}
void HeadlessPlatform::PressKey(KeyCode key) {
  Batch(0).push_back({Kind::KeyPress, 0, {}, key});
}
void HeadlessPlatform::ReleaseKey(KeyCode key) {
  Batch(0).push_back({Kind::KeyRelease, 0, {}, key});
}

void HeadlessPlatform::TypeText(std::string text) {
  Batch(0).push_back({Kind::Text, 0, {}, KeyCode::None, std::move(text)});
}

bool HeadlessPlatform::OpenLink(const std::string& address) {
  Log::Info("no browser without a window: the link " + Log::Quoted(address) + " is not opened");
  openedLinks_.push_back(address);
  return true;
}

void HeadlessPlatform::SetFocused(bool focused) {
  // Only the change from focused to unfocused queues a release, so repeating the call adds
  // nothing. The release waits behind input already scripted for that frame, whereas GamePaused
  // changes at once.
  if (focused_ && !focused) Batch(0).push_back({Kind::ReleaseAll});
  focused_ = focused;
}

void HeadlessPlatform::PumpEvents(InputState& input) {
  if (script_.empty()) return;
  // The events are moved out first because pop_front destroys the batch. An empty batch still uses
  // up one call, which keeps later batches on their frames.
  std::vector<Scripted> batch = std::move(script_.front());
  script_.pop_front();
  for (const Scripted& event : batch) {
    switch (event.kind) {
      case Kind::Press:
        input.QueuePointerPress(event.source, event.position);
        break;
      case Kind::Move:
        input.QueuePointerMove(event.source, event.position);
        break;
      case Kind::Release:
        input.QueuePointerRelease(event.source, event.position);
        break;
      case Kind::KeyPress:
        input.QueueKey(event.key, true);
        break;
      case Kind::KeyRelease:
        input.QueueKey(event.key, false);
        break;
      case Kind::ReleaseAll:
        input.QueueReleaseAll();
        break;
      case Kind::Text:
        input.QueueText(event.text);
        break;
    }
  }
}

bool HeadlessPlatform::SetResolution(int width, int height, bool fullScreen) {
  display_.width = width;
  display_.height = height;
  // The safe area goes back to the full size, dropping insets given through SetDisplay; dpi and
  // refresh rate stay.
  display_.safeArea = PixelRect{0, 0, width, height};
  display_.fullScreen = fullScreen;
  return true;
}

}  // namespace engine
