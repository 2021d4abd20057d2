#pragma once

#include <functional>

#include "engine/platform/PlatformBackend.h"

// What the game needs from the page it runs in, when it runs in a browser.
namespace engine::WebPage {

// The part of a drawable of the given size that the phone's notch, rounded corners and home
// bar leave clear, from the page's safe-area insets; y counts from the bottom, as the screen's.
PixelRect SafeArea(int drawableWidth, int drawableHeight);

// The files under the persistent folder live in memory until the page copies them to the
// browser's storage: asks for a copy of what was just committed. Does nothing outside a page,
// where a committed write is already on the disk.
void SavePersistentFiles();

#ifdef __EMSCRIPTEN__
// Runs `frame` once per animation frame of the browser until it returns false, then `done`.
// A page's code may not block the browser, so this never returns: the stack is left as it is
// and the caller's locals stay alive for the callbacks. That holds only while no frame above
// the caller has anything to destroy on the way out (main keeps its state static): leaving
// such a frame hands the stack below it back to whatever the page calls next.
[[noreturn]] void RunMainLoop(std::function<bool()> frame, std::function<void()> done);
#endif

}  // namespace engine::WebPage
