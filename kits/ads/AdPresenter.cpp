/*
 * Plays a full-screen ad assembled from overlay widgets and, independently of it, shows or hides a
 * banner strip. Present records the request and builds the screen a frame later; Tick then books
 * itself frame after frame until the countdown ends, when it unlocks closing and grants any
 * reward. Close and Interrupt both end in Finish, which destroys the screen and reports the ad
 * closed. The generation number goes up at the start and end of an ad, so frame callbacks left
 * from an earlier one do nothing.
 */
#include "kits/ads/AdPresenter.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "kits/core/AnalyticsRecorder.h"
#include "kits/core/KitHost.h"
#include "kits/core/Overlay.h"

namespace kits {

namespace {

// Above every screen of the game, below the kits' dialogs.
constexpr int kAdSortingOrder = 900;
// Lower than the ad's order, so a full-screen ad covers a banner that is still showing.
constexpr int kBannerSortingOrder = 800;
constexpr double kLongestAdSeconds = 60.0;
constexpr float kBannerHeight = 150.0f;

using namespace overlay;
using engine::ui::TextAnchor;

}  // namespace

AdPresenter::AdPresenter(KitHost& host) : host_(host) {}

AdPresenter::~AdPresenter() = default;

// False means another ad is up; that ad goes on undisturbed and the new callbacks are dropped.
// True means only that the ad is booked: it appears, and displayed is called, a frame later.
bool AdPresenter::Present(AdFormat format, const std::string& placement, double seconds,
                          AdShowCallbacks callbacks) {
  if (showing_) return false;
  showing_ = true;
  closable_ = false;
  rewarded_ = false;
  format_ = format;
  // Whatever the configuration said, an ad becomes closable within a minute.
  secondsLeft_ = std::isfinite(seconds) ? std::clamp(seconds, 0.0, kLongestAdSeconds) : 0.0;
  // Kept as the divisor for the progress bar. A request of 90 seconds gives 60 here, -5 gives 0,
  // and NaN or infinity gives 0, which makes the ad closable on its first tick.
  totalSeconds_ = secondsLeft_;
  callbacks_ = std::move(callbacks);
  const int generation = ++generation_;
  host_.AfterFrames(1, [this, generation, placement] {
    // An ad interrupted during the one-frame wait is never built: its caller hears closed without
    // displayed.
    if (generation != generation_ || !showing_) return;
    Build(format_, placement);
    // The clock starts after the build, so the waiting frame and the building do not eat into the
    // countdown.
    lastTick_ = engine::Time::RealTime();
    if (callbacks_.displayed) callbacks_.displayed();
    Tick();
  });
  return true;
}

void AdPresenter::Build(AdFormat format, const std::string& placement) {
  engine::GameObject& root = Root("Ad", kAdSortingOrder);
  root_ = &root;
  // Opaque, as a network's ad is: nothing of the game shows through.
  Picture(Fill(root, "Backdrop"), "", engine::Color{kBackdrop.r, kBackdrop.g, kBackdrop.b, 1.0f});
  // What the player reads and taps keeps clear of the phone's notch and home indicator.
  engine::GameObject& safe = SafeFill(root, "Safe Area");

  // The advertiser's card: what a player taps to "install".
  engine::GameObject& card = Box(safe, "Card", {0.5f, 0.5f}, {0.0f, -40.0f}, {880.0f, 1180.0f});
  card_ = &card;
  Picture(card, "Panel", kWhite);
  card.AddComponent<engine::ui::Button>()->onClick.AddListener([this] { Click(); });
  Picture(Box(card, "Art", {0.5f, 1.0f}, {0.0f, -300.0f}, {800.0f, 520.0f}), "Panel", kAccent);
  Picture(Box(card, "Gem", {0.5f, 1.0f}, {0.0f, -300.0f}, {300.0f, 300.0f}), "Gem", kWhite);
  Label(Box(card, "Title", {0.5f, 0.5f}, {0.0f, -80.0f}, {800.0f, 110.0f}), "Gem Cascade", 88.0f,
        kInk);
  Label(Box(card, "Tagline", {0.5f, 0.5f}, {0.0f, -190.0f}, {760.0f, 110.0f}),
        "Match gems, clear the board!", 44.0f, kMuted);
  // Five stars 80 units apart, at x = -160, -80, 0, 80 and 160, which centres the row on the card.
  for (int i = 0; i < 5; ++i) {
    Picture(Box(card, "Star", {0.5f, 0.5f}, {-160.0f + 80.0f * static_cast<float>(i), -290.0f},
                {64.0f, 64.0f}),
            "Star", kGold);
  }
  PushButton(card, "Install", {0.5f, 0.0f}, {0.0f, 130.0f}, {560.0f, 150.0f}, "INSTALL", kGreen,
             [this] { Click(); });

  // "Ad" badge and what the ad is for.
  engine::GameObject& badge = Box(safe, "Badge", {0.0f, 1.0f}, {110.0f, -110.0f}, {120.0f, 70.0f});
  Picture(badge, "Panel", kGold);
  Label(Fill(badge, "Text"), "AD", 40.0f, kInk);
  Label(Box(safe, "Kind", {0.5f, 1.0f}, {0.0f, -110.0f}, {600.0f, 80.0f}),
        format == AdFormat::Rewarded ? "Watch to earn your reward"
        : placement.empty()          ? "Ad"
                                     : "Ad break",
        42.0f, kWhite);

  // Countdown until the ad may be closed, then the close button in its place.
  engine::GameObject& countdown =
      Box(safe, "Countdown", {1.0f, 1.0f}, {-110.0f, -110.0f}, {120.0f, 120.0f});
  countdown_ = &countdown;
  Picture(countdown, "Disc", engine::Color{1.0f, 1.0f, 1.0f, 0.25f});
  countdownText_ = &Label(Fill(countdown, "Seconds"), "", 54.0f, kWhite);

  // Same anchor, offset and size as the countdown. It starts inactive, and Tick swaps the two when
  // time is up.
  engine::GameObject& close =
      Box(safe, "Close", {1.0f, 1.0f}, {-110.0f, -110.0f}, {120.0f, 120.0f});
  closeButton_ = &close;
  Picture(close, "Disc", kWhite);
  Picture(Box(close, "Cross", {0.5f, 0.5f}, {0.0f, 0.0f}, {56.0f, 56.0f}), "Cross", kInk);
  close.AddComponent<engine::ui::Button>()->onClick.AddListener([this] { Close(); });
  close.SetActive(false);

  if (format == AdFormat::Rewarded) {
    // How much of the video is left, as video players show it.
    engine::GameObject& track =
        Box(safe, "Progress", {0.5f, 0.0f}, {0.0f, 150.0f}, {880.0f, 36.0f});
    Picture(track, "Track", engine::Color{1.0f, 1.0f, 1.0f, 0.3f});
    engine::GameObject& bar = Fill(track, "Bar");
    Picture(bar, "Bar", kGold);
    progress_ = bar.GetComponent<engine::ui::RectTransform>();
    // The bar's right edge is an anchor, a share of the track from 0 to 1, so Tick can fill it
    // without knowing the track's width.
    progress_->anchorMax.x = 0.0f;
    engine::GameObject& granted =
        Box(safe, "Granted", {0.5f, 1.0f}, {0.0f, -260.0f}, {760.0f, 140.0f});
    granted_ = &granted;
    Picture(granted, "Panel", kGreen);
    Picture(Box(granted, "Star", {0.0f, 0.5f}, {90.0f, 0.0f}, {90.0f, 90.0f}), "Star", kGold);
    Label(Box(granted, "Text", {0.5f, 0.5f}, {40.0f, 0.0f}, {560.0f, 120.0f}), kRewardGranted,
          58.0f, kWhite);
    granted.SetActive(false);
  }
}

void AdPresenter::Tick() {
  if (!showing_) return;
  const double now = engine::Time::RealTime();
  // Subtracts the time measured since the last tick, so the ad's length does not depend on the
  // frame rate.
  secondsLeft_ = std::max(0.0, secondsLeft_ - (now - lastTick_));
  lastTick_ = now;
  if (countdownText_) {
    // Rounded up: 4.2 seconds left reads 5, and 0 appears only when the time has run out.
    countdownText_->text = std::to_string(static_cast<int>(std::ceil(secondsLeft_)));
  }
  // With 12 of 30 seconds left the edge stands at 1 - 12/30 = 0.6. A zero-length ad is skipped, as
  // it would divide by zero.
  if (progress_ && totalSeconds_ > 0.0) {
    progress_->anchorMax.x = static_cast<float>(1.0 - secondsLeft_ / totalSeconds_);
  }
  if (secondsLeft_ <= 0.0 && !closable_) {
    closable_ = true;
    if (countdown_) countdown_->SetActive(false);
    if (closeButton_) closeButton_->SetActive(true);
    // The reward is earned when the countdown ends, not on closing, so an ad interrupted earlier
    // closes without it.
    if (format_ == AdFormat::Rewarded && !rewarded_) {
      rewarded_ = true;
      if (granted_) granted_->SetActive(true);
      if (callbacks_.rewarded) callbacks_.rewarded();
    }
  }
  // Ticking stops once the ad is closable; it then stays up until Close or Interrupt.
  if (!closable_) {
    const int generation = generation_;
    host_.AfterFrames(1, [this, generation] {
      if (generation == generation_) Tick();
    });
  }
}

void AdPresenter::Click() {
  if (showing_ && callbacks_.clicked) callbacks_.clicked();
}

bool AdPresenter::Close() {
  if (!showing_ || !closable_) return false;
  Finish();
  return true;
}

// Ends the ad even while the countdown runs; closed is still reported.
void AdPresenter::Interrupt() {
  if (showing_) Finish();
}

void AdPresenter::Finish() {
  showing_ = false;
  ++generation_;
  if (root_) engine::Destroy(root_.Get());
  root_ = nullptr;
  // Moved out, with the state already reset, so that a closed handler may call Present at once
  // without its new callbacks being wiped.
  AdShowCallbacks callbacks = std::move(callbacks_);
  callbacks_ = {};
  if (callbacks.closed) callbacks.closed();
}

void AdPresenter::ShowBanner(const engine::Color& background) {
  if (!banner_) {
    engine::GameObject& root = Root("Banner", kBannerSortingOrder);
    engine::GameObject& strip =
        Box(root, "Strip", {0.5f, 0.0f}, {0.0f, kBannerHeight / 2.0f}, {0.0f, kBannerHeight});
    auto* box = strip.GetComponent<engine::ui::RectTransform>();
    box->SetAnchors({0.0f, 0.0f}, {1.0f, 0.0f}, {0.5f, 0.0f});
    box->anchoredPosition = {0.0f, 0.0f};
    box->sizeDelta = {0.0f, kBannerHeight};
    bannerStrip_ = box;
    bannerBackground_ = &Picture(strip, "", background);
    Picture(Box(strip, "Icon", {0.0f, 0.5f}, {95.0f, 0.0f}, {110.0f, 110.0f}), "Panel", kAccent);
    Picture(Box(strip, "Gem", {0.0f, 0.5f}, {95.0f, 0.0f}, {72.0f, 72.0f}), "Gem", kWhite);
    Label(Box(strip, "Title", {0.0f, 0.5f}, {460.0f, 18.0f}, {540.0f, 60.0f}), "Gem Cascade", 46.0f,
          kWhite, TextAnchor::MiddleLeft);
    Label(Box(strip, "Tagline", {0.0f, 0.5f}, {460.0f, -32.0f}, {540.0f, 50.0f}),
          "Free to play. Tap to install.", 32.0f, kMuted, TextAnchor::MiddleLeft);
    // Shared by the strip and its button, so a tap on either records the same event.
    const auto clicked = [this] { host_.Recorder().Record("mediation", "banner_clicked"); };
    strip.AddComponent<engine::ui::Button>()->onClick.AddListener(clicked);
    PushButton(strip, "Get", {1.0f, 0.5f}, {-140.0f, 0.0f}, {200.0f, 96.0f}, "GET", kGreen,
               clicked);
    banner_ = &root;
  }
  // The strip is built once; each show may ask for another colour (a network's banner takes the
  // colour of the screen it stands under).
  if (bannerBackground_) bannerBackground_->color = background;
  // Measured on each show, not just when built, so a safe area that changed while the banner was
  // hidden is picked up.
  FitBannerToSafeArea();
  banner_->SetActive(true);
}

// On the bottom edge of the safe area, as a network's banner stands: the strip a home indicator
// takes is the phone's, and a tap there would go to the phone rather than to the ad.
void AdPresenter::FitBannerToSafeArea() {
  if (!bannerStrip_) return;
  const float width = static_cast<float>(engine::Screen::Width());
  const float height = static_cast<float>(engine::Screen::Height());
  // Without a real screen size the shares below would divide by zero; the earlier anchors stay.
  if (!(width > 0.0f && height > 0.0f)) return;
  const engine::PixelRect safe = engine::Screen::SafeArea();
  const float bottom = static_cast<float>(safe.y) / height;
  // On a 1000 by 2000 screen with a safe area at x 50, y 100 and 900 wide, the anchors run from
  // 0.05 to 0.95 at height 0.05. Both share that height, so the strip's own height still comes
  // from sizeDelta.
  bannerStrip_->anchorMin = {static_cast<float>(safe.x) / width, bottom};
  bannerStrip_->anchorMax = {static_cast<float>(safe.x + safe.width) / width, bottom};
}

void AdPresenter::HideBanner() {
  if (banner_) banner_->SetActive(false);
}

bool AdPresenter::BannerVisible() const {
  return banner_ && banner_->ActiveSelf();
}

engine::GameObject* AdPresenter::CloseButton() const {
  return closeButton_.Get();
}

engine::GameObject* AdPresenter::Card() const {
  return card_.Get();
}

}  // namespace kits
