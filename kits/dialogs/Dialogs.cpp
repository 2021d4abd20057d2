#include "kits/dialogs/Dialogs.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "kits/core/KitHost.h"
#include "kits/core/Overlay.h"

namespace kits {

namespace {

// Over every screen and ad.
constexpr int kDialogSortingOrder = 1000;

using namespace overlay;

}  // namespace

Dialogs::Dialogs(KitHost& host) : host_(host) {}

Dialogs::~Dialogs() {
  Hold(false);
}

void Dialogs::Hold(bool held) {
  if (held == holding_) return;
  holding_ = held;
  engine::Time::SetHeld(held, engine::Time::Holder::Modal);
}

engine::GameObject& Dialogs::Card(float height) {
  if (root_) engine::DestroyImmediate(root_.Get());
  engine::GameObject& root = overlay::Root("Dialog", kDialogSortingOrder);
  root_ = &root;
  Picture(Fill(root, "Dim"), "", engine::Color{0.03f, 0.02f, 0.1f, 0.7f});
  engine::GameObject& card = Box(root, "Card", {0.5f, 0.5f}, {0.0f, 0.0f}, {920.0f, height});
  Picture(card, "Panel", kWhite);
  Hold(true);
  return card;
}

void Dialogs::ShowConsent(bool current, std::function<void(bool)> answered) {
  consentAnswered_ = std::move(answered);
  reviewRated_ = nullptr;
  // The text has its own band between the title and the buttons, with the same room above and
  // below it, so that it never runs into Accept however it wraps.
  engine::GameObject& card = Card(1100.0f);
  Picture(Box(card, "Shield", {0.5f, 1.0f}, {0.0f, -150.0f}, {170.0f, 170.0f}), "Disc", kAccent);
  Picture(Box(card, "Check", {0.5f, 1.0f}, {0.0f, -150.0f}, {90.0f, 90.0f}), "Check", kWhite);
  Label(Box(card, "Title", {0.5f, 1.0f}, {0.0f, -310.0f}, {820.0f, 100.0f}), kConsentTitle, 72.0f,
        kInk);
  Label(Box(card, "Body", {0.5f, 1.0f}, {0.0f, -550.0f}, {780.0f, 300.0f}), kConsentBody, 42.0f,
        kMuted);
  // The stored answer is the highlighted choice when the dialog comes back from the settings.
  PushButton(card, "Accept", {0.5f, 0.0f}, {0.0f, 290.0f}, {640.0f, 140.0f}, kConsentAccept, kGreen,
             [this] { AnswerConsent(true); });
  PushButton(card, "Decline", {0.5f, 0.0f}, {0.0f, 120.0f}, {640.0f, 120.0f}, kConsentDecline,
             current ? kMuted : kAccent, [this] { AnswerConsent(false); });
}

void Dialogs::ShowReview(std::function<void(int)> rated) {
  reviewRated_ = std::move(rated);
  consentAnswered_ = nullptr;
  engine::GameObject& card = Card(760.0f);
  Label(Box(card, "Title", {0.5f, 1.0f}, {0.0f, -130.0f}, {820.0f, 100.0f}), kReviewTitle, 72.0f,
        kInk);
  Label(Box(card, "Body", {0.5f, 1.0f}, {0.0f, -240.0f}, {780.0f, 80.0f}), kReviewBody, 42.0f,
        kMuted);
  for (int star = 1; star <= 5; ++star) {
    engine::GameObject& button =
        Box(card, "Star", {0.5f, 0.5f}, {-320.0f + 160.0f * static_cast<float>(star - 1), -10.0f},
            {130.0f, 130.0f});
    Picture(button, "Star", kGold);
    button.AddComponent<engine::ui::Button>()->onClick.AddListener([this, star] { Rate(star); });
  }
  PushButton(card, "Later", {0.5f, 0.0f}, {0.0f, 110.0f}, {480.0f, 120.0f}, kReviewLater, kMuted,
             [this] { Rate(0); });
}

void Dialogs::AnswerConsent(bool granted) {
  auto answered = std::move(consentAnswered_);
  consentAnswered_ = nullptr;
  Close();
  if (answered) answered(granted);
}

void Dialogs::Rate(int stars) {
  auto rated = std::move(reviewRated_);
  reviewRated_ = nullptr;
  Close();
  if (rated) rated(stars);
}

void Dialogs::Close() {
  // Deferred: the tap that closes the dialog is still being delivered to its button.
  if (root_) engine::Destroy(root_.Get());
  root_ = nullptr;
  Hold(false);
}

}  // namespace kits
