/*
 * Runs the game's window, OpenGL context and events on SDL2. Open builds everything in order and
 * undoes the finished steps if a later one fails, so a platform that exists has both a window and
 * a context. PumpEvents passes each SDL event to HandleEvent, which queues input for the game or
 * changes the close, focus and minimised flags. RefreshDisplay caches the window's sizes in
 * display_ and beside it; Display returns that copy and the pointer conversion relies on it, so
 * code that changes the window has to refresh it.
 */
#include "engine/platform/SdlPlatform.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/platform/InputState.h"
#include "engine/platform/Screen.h"
#include "engine/platform/WebPage.h"

namespace engine {
namespace {

// Counts the platforms Open has completed. The destructor quits the SDL subsystems when this
// reaches zero; failed opens never raise it and quit them on their own.
int g_openWindows = 0;

std::string SdlError(const std::string& what) {
  return what + ": " + SDL_GetError();
}

// A variable set to an empty string counts as not set.
bool EnvironmentSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

// SDL's stand-ins for a display: they open "windows" nobody can see.
bool DrawsOffScreen(std::string_view driver) {
  return driver == "offscreen" || driver == "dummy";
}

}  // namespace

// A reason comes back only on desktop Linux with all three variables unset or empty. With just
// DISPLAY=":0", for example, the result is empty and Open goes on.
std::string SdlPlatform::NoDisplayReason() {
#if defined(__linux__) && !defined(__ANDROID__)
  // A driver asked for by name is the asker's choice, off screen or not.
  if (!EnvironmentSet("SDL_VIDEODRIVER") && !EnvironmentSet("DISPLAY") &&
      !EnvironmentSet("WAYLAND_DISPLAY")) {
    return "no display to open a window on (neither DISPLAY nor WAYLAND_DISPLAY is set)";
  }
#endif
  return {};
}

std::unique_ptr<SdlPlatform> SdlPlatform::Open(const WindowOptions& options) {
  if (const std::string why = NoDisplayReason(); !why.empty()) {
    Log::Error(why);
    return nullptr;
  }
  // Touch and mouse reach the game through one pointer; SDL's emulation of one by the other
  // would count a finger twice.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    Log::Error(SdlError("cannot start the video system"));
    return nullptr;
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  const std::string_view driverName = driver != nullptr ? driver : "";
  // The variables can be set and still lead to no usable display, in which case SDL may settle on
  // an off-screen driver by itself. That is refused here, while one named in SDL_VIDEODRIVER is
  // kept.
  if (DrawsOffScreen(driverName) && !EnvironmentSet("SDL_VIDEODRIVER")) {
    Log::Error("no display to open a window on (SDL found none and would draw off screen)");
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return nullptr;
  }
  Log::Info("video driver: " + std::string(driverName));
#ifdef __EMSCRIPTEN__
  // WebGL2.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
  // SDL reads the GL attributes when it creates the window and the context, so they all have to be
  // set before either exists.
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // The 3D scene draws into a target with a depth buffer of its own; the window only gets the
  // scaled-up picture and the flat layers over it, so depth and stencil there would be memory
  // a phone or a software rasteriser keeps up for nothing.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
#ifndef __EMSCRIPTEN__  // the page's canvas fills the page; full screen needs the player's tap
  if (options.fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
#endif
  int width = options.width;
  int height = options.height;
  SDL_Rect usable{};
  if (options.fitDisplay && SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 &&
      usable.h > 0 && (width > usable.w || height > usable.h)) {
    // The tighter side decides for both, which keeps the aspect. A 540x960 window on a usable area
    // of 1280x720 gives min(2.37, 0.75) = 0.75, so it opens at 405x720.
    const double shrink =
        std::min(static_cast<double>(usable.w) / width, static_cast<double>(usable.h) / height);
    // The clamp keeps rounding from passing the usable edge and a very narrow size from becoming
    // 0.
    width = std::clamp(static_cast<int>(std::lround(width * shrink)), 1, usable.w);
    height = std::clamp(static_cast<int>(std::lround(height * shrink)), 1, usable.h);
  }
  SDL_Window* window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                        SDL_WINDOWPOS_CENTERED, width, height, flags);
  if (window == nullptr) {
    Log::Error(SdlError("cannot open a window"));
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return nullptr;
  }
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (context == nullptr) {
    Log::Error(SdlError("cannot create an OpenGL 3.3 core context"));
    // Undone in reverse order of creation. No SdlPlatform exists yet, so its destructor cannot do
    // this.
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return nullptr;
  }
  ++g_openWindows;
  // The constructor is private, which std::make_unique could not reach.
  std::unique_ptr<SdlPlatform> platform(new SdlPlatform());
  platform->window_ = window;
  platform->context_ = context;
  // Needs the context to be current, which SDL_GL_CreateContext has just made it. swapInterval_
  // starts at -1, so even a request for 0 differs from it and reaches SDL.
  platform->SetSwapInterval(options.vSync ? 1 : 0);
  // Fills display_ before a caller can ask for it.
  platform->RefreshDisplay();
  return platform;
}

SdlPlatform::~SdlPlatform() {
  // The context goes before the window it was created for.
  if (context_ != nullptr) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  if (--g_openWindows == 0) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

// Reads the drawable size in pixels and the window size in logical units. The two differ on
// high-density displays, and their ratio scales mouse positions and requested resolutions.
void SdlPlatform::RefreshDisplay() {
  int drawableWidth = 0;
  int drawableHeight = 0;
  SDL_GL_GetDrawableSize(window_, &drawableWidth, &drawableHeight);
  SDL_GetWindowSize(window_, &windowWidth_, &windowHeight_);
  // HandleEvent divides by these sizes, so they must never be 0.
  windowWidth_ = std::max(1, windowWidth_);
  windowHeight_ = std::max(1, windowHeight_);
  display_.width = drawableWidth;
  display_.height = drawableHeight;
  display_.safeArea = PixelRect{0, 0, drawableWidth, drawableHeight};
#ifdef __EMSCRIPTEN__
  display_.safeArea = WebPage::SafeArea(drawableWidth, drawableHeight);
#endif
  display_.fullScreen = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;

  // SDL gives a negative index when it cannot tell the display; the first one is used then.
  const int index = std::max(0, SDL_GetWindowDisplayIndex(window_));
  float dpi = 0.0f;
  if (SDL_GetDisplayDPI(index, &dpi, nullptr, nullptr) != 0) dpi = 0.0f;
  display_.dpi = dpi;
  SDL_DisplayMode mode{};
  display_.refreshRate = SDL_GetCurrentDisplayMode(index, &mode) == 0 ? mode.refresh_rate : 0;
}

std::string SdlPlatform::VideoDriver() const {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver != nullptr ? driver : "";
}

void SdlPlatform::PumpEvents(InputState& input) {
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0)
    HandleEvent(event, input);
}

void SdlPlatform::WaitForEvents(int milliseconds) {
#ifdef __EMSCRIPTEN__
  // A page never blocks: the browser calls the next frame when it has one to show.
  (void)milliseconds;
#else
  // Without an event to fill in SDL leaves the event queued for the next pump.
  SDL_WaitEventTimeout(nullptr, milliseconds);
#endif
}

// Positions are converted as each event is handled, with the sizes cached at that moment, so a
// window event earlier in the queue already affects the clicks after it.
void SdlPlatform::HandleEvent(const SDL_Event& event, InputState& input) {
  const auto mousePixels = [&](int x, int y) {
    // Mouse events use logical units with y down. In a 540x960 window with 1080x1920 pixels both
    // scales are 2, so a click at (100, 200) becomes (200, 1920 - 400) = (200, 1520) before
    // FromDrawable.
    const float scaleX = static_cast<float>(display_.width) / static_cast<float>(windowWidth_);
    const float scaleY = static_cast<float>(display_.height) / static_cast<float>(windowHeight_);
    return Screen::FromDrawable(
        glm::vec2(static_cast<float>(x) * scaleX,
                  static_cast<float>(display_.height) - static_cast<float>(y) * scaleY));
  };
  const auto fingerPixels = [&](float x, float y) {
    // SDL gives finger positions as shares of the window from 0 to 1, so the logical size plays no
    // part. On 1920 pixels of height, y = 0.25 becomes 0.75 * 1920 = 1440 from the bottom.
    return Screen::FromDrawable(glm::vec2(x * static_cast<float>(display_.width),
                                          (1.0f - y) * static_cast<float>(display_.height)));
  };
  switch (event.type) {
    case SDL_QUIT:
    case SDL_APP_TERMINATING:
      closeRequested_ = true;
      break;
    case SDL_APP_WILLENTERBACKGROUND:
      minimised_ = true;
      input.QueueReleaseAll();
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      minimised_ = false;
      break;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          closeRequested_ = true;
          break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
          minimised_ = true;
          input.QueueReleaseAll();
          break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_MAXIMIZED:
          minimised_ = false;
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          // Kept apart from minimised_ because different events clear the two. A window restored
          // without focus still counts as paused until the focus returns.
          focused_ = false;
          input.QueueReleaseAll();
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          focused_ = true;
          break;
        default:
          break;
      }
      // Runs after every window event, not only a resize: a move to another display can change the
      // density and the refresh rate as well.
      if (window_ != nullptr) RefreshDisplay();
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // Mouse events that SDL makes from touches are dropped even if the hints in Open did not
      // stop them, since the finger cases below already deliver the touch.
      if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) break;
      if (event.type == SDL_MOUSEBUTTONDOWN) {
        input.QueuePointerPress(InputState::kMouse, mousePixels(event.button.x, event.button.y));
      } else {
        input.QueuePointerRelease(InputState::kMouse, mousePixels(event.button.x, event.button.y));
      }
      break;
    case SDL_MOUSEMOTION:
      if (event.motion.which == SDL_TOUCH_MOUSEID) break;
      input.QueuePointerMove(InputState::kMouse, mousePixels(event.motion.x, event.motion.y));
      break;
    case SDL_FINGERDOWN:
      input.QueuePointerPress(event.tfinger.fingerId,
                              fingerPixels(event.tfinger.x, event.tfinger.y));
      break;
    case SDL_FINGERMOTION:
      input.QueuePointerMove(event.tfinger.fingerId,
                             fingerPixels(event.tfinger.x, event.tfinger.y));
      break;
    case SDL_FINGERUP:
      input.QueuePointerRelease(event.tfinger.fingerId,
                                fingerPixels(event.tfinger.x, event.tfinger.y));
      break;
    case SDL_TEXTINPUT:
      // The same keystroke can also arrive as SDL_KEYDOWN, so one press may queue both text and a
      // key.
      input.QueueText(event.text.text);
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // SDL repeats the key-down while a key is held; only the first one may count as a press.
      if (event.key.repeat != 0) break;
      // The keycode follows the keyboard layout: KeyCode::A is the key that types an a, wherever
      // it sits.
      const KeyCode key = TranslateKey(event.key.keysym.sym);
      input.QueueKey(key, event.type == SDL_KEYDOWN);
      // The game sees F11 too, as it is already queued. Repeats were dropped above, so holding the
      // key switches the mode once.
      if (key == KeyCode::F11 && event.type == SDL_KEYDOWN && window_ != nullptr) {
        SetFullScreen(!display_.fullScreen);
      }
      break;
    }
    default:
      break;
  }
}

// Letters, digits and function keys are mapped by their distance from the first of their run, so
// KeyCode must keep each run unbroken and in SDL's order. SDLK_c is 2 past SDLK_a and becomes
// KeyCode::A + 2. Other keys need a case of their own or come out as None.
KeyCode SdlPlatform::TranslateKey(int sdlKeycode) {
  if (sdlKeycode >= SDLK_a && sdlKeycode <= SDLK_z) {
    return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (sdlKeycode - SDLK_a));
  }
  if (sdlKeycode >= SDLK_0 && sdlKeycode <= SDLK_9) {
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (sdlKeycode - SDLK_0));
  }
  if (sdlKeycode >= SDLK_F1 && sdlKeycode <= SDLK_F12) {
    return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (sdlKeycode - SDLK_F1));
  }
  switch (sdlKeycode) {
    case SDLK_SPACE:
      return KeyCode::Space;
    case SDLK_RETURN:
    // The game cannot tell the keypad's Enter from the main one.
    case SDLK_KP_ENTER:
      return KeyCode::Return;
    case SDLK_ESCAPE:
    // Android's back button arrives as this key and so acts as Escape.
    case SDLK_AC_BACK:
      return KeyCode::Escape;
    case SDLK_BACKSPACE:
      return KeyCode::Backspace;
    case SDLK_TAB:
      return KeyCode::Tab;
    case SDLK_DELETE:
      return KeyCode::Delete;
    case SDLK_LEFT:
      return KeyCode::LeftArrow;
    case SDLK_RIGHT:
      return KeyCode::RightArrow;
    case SDLK_UP:
      return KeyCode::UpArrow;
    case SDLK_DOWN:
      return KeyCode::DownArrow;
    case SDLK_LSHIFT:
      return KeyCode::LeftShift;
    case SDLK_RSHIFT:
      return KeyCode::RightShift;
    case SDLK_LCTRL:
      return KeyCode::LeftControl;
    case SDLK_RCTRL:
      return KeyCode::RightControl;
    case SDLK_LALT:
      return KeyCode::LeftAlt;
    case SDLK_RALT:
      return KeyCode::RightAlt;
    default:
      return KeyCode::None;
  }
}

bool SdlPlatform::SetResolution(int width, int height, bool fullScreen) {
  // The size is not used here: desktop full screen takes the display's current mode.
  if (fullScreen) {
    SetFullScreen(true);
    return true;
  }
  // Has to come first: its refresh updates the window and drawable sizes that the ratio below is
  // made from.
  SetFullScreen(false);
  // The request is in pixels; the window is sized in the display's logical units.
  const float unitsPerPixel =
      display_.width > 0 ? static_cast<float>(windowWidth_) / static_cast<float>(display_.width)
                         : 1.0f;
  // With 540 units across 1080 pixels the ratio is 0.5, so a request for 720x1280 pixels sets a
  // window of 360x640 units. The casts cut off fractions, and the lower bound keeps a tiny request
  // from reaching 0.
  SDL_SetWindowSize(window_,
                    std::max(1, static_cast<int>(static_cast<float>(width) * unitsPerPixel)),
                    std::max(1, static_cast<int>(static_cast<float>(height) * unitsPerPixel)));
  RefreshDisplay();
  return true;
}

void SdlPlatform::SetFullScreen(bool fullScreen) {
  if (SDL_SetWindowFullscreen(window_, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    Log::Error(SdlError(fullScreen ? "cannot go full screen" : "cannot leave full screen"));
  }
  // Runs after a failure too, so display_.fullScreen shows the window's real mode and not the
  // requested one.
  RefreshDisplay();
}

void SdlPlatform::SetSleepAllowed(bool allowed) {
  if (allowed) {
    SDL_EnableScreenSaver();
  } else {
    SDL_DisableScreenSaver();
  }
}

void SdlPlatform::SetSwapInterval(int interval) {
#ifdef __EMSCRIPTEN__
  // The browser's animation frame paces a page; there is no swap to wait on.
  (void)interval;
#else
  if (interval == swapInterval_) return;
  // Stored before the call, so a refused interval is neither retried nor warned about again until
  // a different one is asked for.
  swapInterval_ = interval;
  // A failure at 0 stays quiet, because no wait was requested.
  if (SDL_GL_SetSwapInterval(interval) != 0 && interval != 0) {
    Log::Warning(SdlError("the display does not wait for vertical blanks"));
  }
#endif
}

void SdlPlatform::SwapBuffers() {
  SDL_GL_SwapWindow(window_);
}

bool SdlPlatform::OpenLink(const std::string& address) {
  // The system's browser on a desktop or a phone, a new tab in a page.
  if (SDL_OpenURL(address.c_str()) != 0) {
    Log::Warning("the link " + Log::Quoted(address) + " could not be opened: " + SDL_GetError());
    return false;
  }
  Log::Info("opened the link " + Log::Quoted(address));
  return true;
}

}  // namespace engine
