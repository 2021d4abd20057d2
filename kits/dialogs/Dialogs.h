#pragma once

#include <functional>

#include "engine/core/Ref.h"

namespace engine {
class GameObject;
}

namespace kits {

class KitHost;

// The publisher kit's in-game dialogs: the data-protection consent asked on the first start
// (and again from the settings), and the store-review prompt. Each is a card over a dimmed
// game; one dialog at a time, a new one replacing the last. While one is open game time is
// held, as under an ad: nothing the player has to answer to goes on behind it.
class Dialogs {
 public:
  static constexpr const char* kConsentTitle = "Your privacy";
  static constexpr const char* kConsentBody =
      "We use data about how you play to measure the game and to choose the ads you see. "
      "You can change your answer at any time in Settings.";
  static constexpr const char* kConsentAccept = "Accept";
  static constexpr const char* kConsentDecline = "No thanks";
  static constexpr const char* kReviewTitle = "Enjoying Axel?";
  static constexpr const char* kReviewBody = "Tap a star to rate the game.";
  static constexpr const char* kReviewLater = "Not now";

  explicit Dialogs(KitHost& host);
  ~Dialogs();
  Dialogs(const Dialogs&) = delete;
  Dialogs& operator=(const Dialogs&) = delete;

  // `current` is the stored answer (shown as the default choice); `answered` gets the new one.
  void ShowConsent(bool current, std::function<void(bool)> answered);
  // `rated` gets 1 to 5 stars, or 0 when the player put it off.
  void ShowReview(std::function<void(int)> rated);

  bool Open() const { return static_cast<bool>(root_); }
  bool ConsentOpen() const { return Open() && static_cast<bool>(consentAnswered_); }
  engine::GameObject* Root() const { return root_.Get(); }
  // What the player's taps do, for the bot and tests.
  void AnswerConsent(bool granted);
  void Rate(int stars);

 private:
  engine::GameObject& Card(float height);
  void Close();
  void Hold(bool held);

  KitHost& host_;
  engine::Ref<engine::GameObject> root_;
  std::function<void(bool)> consentAnswered_;
  std::function<void(int)> reviewRated_;
  bool holding_ = false;
};

}  // namespace kits
