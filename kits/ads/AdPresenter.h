#pragma once

#include <functional>
#include <string>

#include "engine/core/Ref.h"
#include "engine/serial/Color.h"

namespace engine {
class GameObject;
}
namespace engine::ui {
class Image;
class RectTransform;
class Text;
}  // namespace engine::ui

namespace kits {

class KitHost;

enum class AdFormat { Interstitial, Rewarded };

// What one full-screen ad tells whoever showed it.
struct AdShowCallbacks {
  std::function<void()> displayed;
  std::function<void()> clicked;
  std::function<void()> rewarded;  // rewarded videos only, once the video has run its length
  std::function<void()> closed;
};

// Shows the ads themselves, the way a phone's ad network does: a full-screen overlay over the
// game with a countdown, an advertiser's card the player may tap, a close button once closing
// is allowed (an interstitial after a few seconds, a video at its end, with a "reward granted"
// moment), and a banner strip along the bottom of the screen. Counts real time: the game
// stands still behind an ad.
class AdPresenter {
 public:
  static constexpr const char* kRewardGranted = "Reward granted!";

  explicit AdPresenter(KitHost& host);
  ~AdPresenter();

  // Puts an ad on screen; `seconds` is how long before it may be closed. The displayed
  // callback runs on the frame the ad first appears (the next one). False when an ad is
  // already on screen.
  bool Present(AdFormat format, const std::string& placement, double seconds,
               AdShowCallbacks callbacks);
  bool Showing() const { return showing_; }
  bool CanClose() const { return closable_; }
  double SecondsLeft() const { return secondsLeft_; }

  // What the player's taps do: the advertiser's card, and the close button (refused until
  // closing is allowed).
  void Click();
  bool Close();
  // The ad ends before its time, as when the phone takes the game away (a call, the home
  // button): it closes at once, and a video that has not run its length pays no reward.
  void Interrupt();

  void ShowBanner(const engine::Color& background);
  void HideBanner();
  bool BannerVisible() const;

  // The objects on screen, for the bot and tests: the close button and the ad's card.
  engine::GameObject* CloseButton() const;
  engine::GameObject* Card() const;

 private:
  void Build(AdFormat format, const std::string& placement);
  void Tick();
  void Finish();
  void FitBannerToSafeArea();

  KitHost& host_;
  engine::Ref<engine::GameObject> root_;
  engine::Ref<engine::GameObject> closeButton_;
  engine::Ref<engine::GameObject> countdown_;
  engine::Ref<engine::ui::Text> countdownText_;
  engine::Ref<engine::GameObject> card_;
  engine::Ref<engine::GameObject> granted_;
  engine::Ref<engine::ui::RectTransform> progress_;
  engine::Ref<engine::GameObject> banner_;
  engine::Ref<engine::ui::RectTransform> bannerStrip_;
  engine::Ref<engine::ui::Image> bannerBackground_;
  AdShowCallbacks callbacks_;
  AdFormat format_ = AdFormat::Interstitial;
  bool showing_ = false;
  bool closable_ = false;
  bool rewarded_ = false;
  double secondsLeft_ = 0.0;
  double totalSeconds_ = 0.0;
  double lastTick_ = 0.0;
  int generation_ = 0;
};

}  // namespace kits
