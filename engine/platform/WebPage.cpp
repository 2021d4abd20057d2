#include "engine/platform/WebPage.h"

#ifdef __EMSCRIPTEN__

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <utility>

// The page's script (web/pre.js) measures the insets and keeps the storage in step.
EM_JS(double, axel_safe_inset, (int side),
      { return Module.axelSafeInset ? Module.axelSafeInset(side) : 0; });
EM_JS(double, axel_canvas_css_width, (),
      { return Module.canvas ? Module.canvas.getBoundingClientRect().width : 0; });
EM_JS(void, axel_save_persistent_files, (), {
  if (Module.axelSavePersistentFiles) Module.axelSavePersistentFiles();
});

namespace engine::WebPage {
namespace {

std::function<bool()> g_frame;
std::function<void()> g_done;

void RunFrame() {
  if (g_frame()) return;
  emscripten_cancel_main_loop();
  // Moved out first: `done` may end what owns the frame's state.
  std::function<void()> done = std::move(g_done);
  g_frame = nullptr;
  if (done) done();
}

}  // namespace

PixelRect SafeArea(int drawableWidth, int drawableHeight) {
  const double cssWidth = axel_canvas_css_width();
  const double scale = cssWidth > 0.0 ? drawableWidth / cssWidth : 1.0;
  const auto pixels = [&](int side) {
    return static_cast<int>(std::lround(std::max(0.0, axel_safe_inset(side)) * scale));
  };
  const int top = pixels(0);
  const int right = pixels(1);
  const int bottom = pixels(2);
  const int left = pixels(3);
  return PixelRect{std::min(left, drawableWidth), std::min(bottom, drawableHeight),
                   std::max(0, drawableWidth - left - right),
                   std::max(0, drawableHeight - top - bottom)};
}

void SavePersistentFiles() {
  axel_save_persistent_files();
}

void RunMainLoop(std::function<bool()> frame, std::function<void()> done) {
  g_frame = std::move(frame);
  g_done = std::move(done);
  // 0: the browser's animation frame; true: the caller's frame is kept, never returned to.
  emscripten_set_main_loop(RunFrame, 0, true);
  __builtin_unreachable();
}

}  // namespace engine::WebPage

#else

namespace engine::WebPage {

PixelRect SafeArea(int drawableWidth, int drawableHeight) {
  return PixelRect{0, 0, drawableWidth, drawableHeight};
}

void SavePersistentFiles() {}

}  // namespace engine::WebPage

#endif
