/*
 * Feeds hand-built SDL events to a real SdlPlatform and checks what comes out: pointer state in an
 * InputState, the pause and close flags, and translated key codes. Events go straight to
 * HandleEvent instead of through SDL's queue. Pointer changes are read after
 * InputState::BeginFrame, while GamePaused and CloseRequested are asked directly after the event.
 * The tests that open a window need a display and fail with a message without one; key translation
 * is static and needs none.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>

#include "engine/platform/DeviceProfile.h"
#include "engine/platform/InputState.h"
#include "engine/platform/KeyCode.h"
#include "engine/platform/Screen.h"
#include "engine/platform/SdlPlatform.h"

namespace engine {
namespace {

// Real SDL events through the window back end.
class SdlEventTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform = SdlPlatform::Open();
    // A fatal failure here leaves SetUp before the null platform is used, and GoogleTest then
    // skips the test body.
    ASSERT_TRUE(platform) << "no window: is there a display?";
    display = platform->Display();
  }
  // The position is in window units from the top left, as SDL gives it. The rest of the event is
  // zeroed.
  SDL_Event Mouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    return e;
  }
  // Touch positions are fractions of the window from 0 to 1, also from the top left, unlike the
  // mouse's window units.
  SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
  }
  SDL_Event Window(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    return e;
  }
  std::unique_ptr<SdlPlatform> platform;
  DisplayInfo display;
  InputState input;
};

TEST_F(SdlEventTest, MouseAndTouchGiveOnePointerInBottomLeftPixels) {
  int windowWidth = 0, windowHeight = 0;
  // Mouse events use the window's size, which can differ from the display's size in pixels on
  // dense screens. The corners are therefore taken from the window and the expected values from
  // display: the top left (0, 0) becomes (0, height), and the bottom right becomes (width, 0).
  SDL_GetWindowSize(SDL_GL_GetCurrentWindow(), &windowWidth, &windowHeight);
  platform->HandleEvent(Mouse(SDL_MOUSEBUTTONDOWN, 0, 0), input);
  input.BeginFrame();
  EXPECT_TRUE(input.PointerDown());
  EXPECT_EQ(input.PointerPosition(), glm::vec2(0, static_cast<float>(display.height)));
  platform->HandleEvent(Mouse(SDL_MOUSEBUTTONUP, windowWidth, windowHeight), input);
  input.BeginFrame();
  EXPECT_EQ(input.PointerPosition(), glm::vec2(static_cast<float>(display.width), 0.0f));

  platform->HandleEvent(Finger(SDL_FINGERDOWN, 4, 0.25f, 0.25f), input);
  // A second finger must not move the pointer while the first is down. It stays with finger 4 at a
  // quarter across and a quarter down, which is 0.75 of the height counted from the bottom.
  platform->HandleEvent(Finger(SDL_FINGERDOWN, 5, 0.9f, 0.9f), input);
  input.BeginFrame();
  EXPECT_TRUE(input.Pointer());
  EXPECT_EQ(input.PointerPosition(), glm::vec2(0.25f * static_cast<float>(display.width),
                                               0.75f * static_cast<float>(display.height)));
}

// A phone bigger than this 1080x1920 display: its window shrinks to fit without changing its
// shape, and a click in the window's corner is the phone's corner.
TEST(SdlPhoneWindowTest, ShrinksToTheDisplayAndPointsInThePhonesPixels) {
  const DeviceProfile* phone = DeviceProfile::Find("iphone-notch");
  ASSERT_NE(phone, nullptr);
  std::unique_ptr<SdlPlatform> platform =
      SdlPlatform::Open({.width = phone->width, .height = phone->height, .fitDisplay = true});
  ASSERT_TRUE(platform) << "no window: is there a display?";
  int width = 0, height = 0;
  SDL_GetWindowSize(SDL_GL_GetCurrentWindow(), &width, &height);
  // The 2532 rows shrink to 1920, a factor of about 0.758, so the 1170 columns become about 887.
  // The tolerance on the ratio leaves room for rounding to whole units.
  EXPECT_EQ(height, 1920);
  EXPECT_NEAR(static_cast<double>(width) / height, 1170.0 / 2532.0, 0.002);

  Screen::Report(platform->Display());
  phone->Start();
  InputState input;
  SDL_Event click{};
  click.type = SDL_MOUSEBUTTONDOWN;
  click.button.button = SDL_BUTTON_LEFT;
  // The window's top right corner. Though the window is only about 887x1920, the pointer is
  // expected in the phone's own pixels, so the click comes out near (1170, 2532).
  click.button.x = width;
  click.button.y = 0;
  platform->HandleEvent(click, input);
  input.BeginFrame();
  EXPECT_NEAR(input.PointerPosition().x, 1170.0f, 0.5f);
  EXPECT_NEAR(input.PointerPosition().y, 2532.0f, 0.5f);
  // The profile and the Screen are static state and are put back for later tests. No fatal
  // assertion follows Start, so these lines run even when a check fails.
  DeviceProfile::Stop();
  Screen::Reset();
}

TEST_F(SdlEventTest, MinimisingOrLosingFocusPausesUntilTheWindowReturns) {
  platform->HandleEvent(Window(SDL_WINDOWEVENT_MINIMIZED), input);
  EXPECT_TRUE(platform->GamePaused());
  platform->HandleEvent(Window(SDL_WINDOWEVENT_RESTORED), input);
  EXPECT_FALSE(platform->GamePaused());
  // The press and the loss of focus both arrive before the next BeginFrame, and the pointer must
  // still end up released.
  platform->HandleEvent(Mouse(SDL_MOUSEBUTTONDOWN, 5, 5), input);
  platform->HandleEvent(Window(SDL_WINDOWEVENT_FOCUS_LOST), input);
  EXPECT_TRUE(platform->GamePaused());
  input.BeginFrame();
  EXPECT_FALSE(input.Pointer()) << "the press is let go with the focus";
  platform->HandleEvent(Window(SDL_WINDOWEVENT_FOCUS_GAINED), input);
  EXPECT_FALSE(platform->GamePaused());
  // Closing raises a flag to be read; it does not end the program by itself.
  platform->HandleEvent(Window(SDL_WINDOWEVENT_CLOSE), input);
  EXPECT_TRUE(platform->CloseRequested());
}

TEST(SdlKeyTest, TranslatesTheKeysTheGameReads) {
  EXPECT_EQ(SdlPlatform::TranslateKey(SDLK_a), KeyCode::A);
  EXPECT_EQ(SdlPlatform::TranslateKey(SDLK_z), KeyCode::Z);
  EXPECT_EQ(SdlPlatform::TranslateKey(SDLK_7), KeyCode::Alpha7);
  EXPECT_EQ(SdlPlatform::TranslateKey(SDLK_F11), KeyCode::F11);
  // Several keys can share one code: the Android back button reads as Escape and the keypad's
  // Enter as Return. A key without a code of its own, such as Caps Lock, gives None.
  EXPECT_EQ(SdlPlatform::TranslateKey(SDLK_AC_BACK), KeyCode::Escape);
  EXPECT_EQ(SdlPlatform::TranslateKey(SDLK_KP_ENTER), KeyCode::Return);
  EXPECT_EQ(SdlPlatform::TranslateKey(SDLK_CAPSLOCK), KeyCode::None);
}

}  // namespace
}  // namespace engine
