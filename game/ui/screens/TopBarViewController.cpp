/*
 * Rolls the gem label from the number it shows to a new balance. The first target comes from the
 * wallet once it exists, later ones from UpdatedWallet events, and both go through CountTo, which
 * keeps a single count running. The label's text is itself the state, as each count parses its
 * starting number from it.
 */
#include "game/ui/screens/TopBarViewController.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/core/Time.h"
#include "engine/serial/TypeBuilder.h"
#include "engine/ui/Text.h"
#include "game/core/Wallet.h"

namespace {

// The whole text must be a number that fits an int: "120" passes, while an empty text, "1,200" or
// "12 gems" throws.
int ParseShown(const std::string& text) {
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || stop != end) {
    throw std::invalid_argument("TopBarViewController: the gem text \"" + text +
                                "\" is not a whole number");
  }
  return value;
}

}  // namespace

void TopBarViewController::Describe(engine::TypeBuilder<TopBarViewController>& type) {
  DescribeController<TopBarViewController>(type);
}

void TopBarViewController::Init() {
  UIController::Init();
  RequiredView().Show();
}

void TopBarViewController::OnFirstFrame() {
  // The wallet comes up after the screens; from the first frame on its balance is there.
  StartRoutine(FirstBalance());
}

void TopBarViewController::SubscribeToGameEvents() {
  UIController::SubscribeToGameEvents();
  Listen(&TopBarViewController::OnUpdateWallet);
}

engine::Routine TopBarViewController::FirstBalance() {
  co_await engine::WaitUntil([] { return Wallet::Instance() != nullptr; });
  CountTo(static_cast<int>(Wallet::Instance()->Balance()));
}

void TopBarViewController::OnUpdateWallet(const GameEvents::UpdatedWallet& record) {
  CountTo(record.Balance);
}

void TopBarViewController::CountTo(int value) {
  // The old count has to stop first, or two routines would write the same label in turn.
  StopRoutine(scoreRoutine);
  scoreRoutine = StartRoutine(Count(value));
}

engine::Routine TopBarViewController::Count(int value) {
  if (!RequiredView().gemText) throw std::runtime_error("TopBarView: gemText is not set");
  engine::ui::Text& label = *RequiredView().gemText;
  const int start = ParseShown(label.text);
  float elapsed = 0.0f;
  // The pass that takes elapsed beyond 0.25 still writes, with t clamped to 1, so the count ends
  // exactly on value. Going from 100 to 200, 0.125 seconds in gives 150.
  while (elapsed / kCountSeconds <= 1.0f) {
    elapsed += engine::Time::DeltaTime();
    const double t = std::clamp(elapsed / kCountSeconds, 0.0f, 1.0f);
    // Halves to the even neighbour, as the shown number always has been rounded.
    const double shown = std::nearbyint(start + (static_cast<double>(value) - start) * t);
    label.text = std::to_string(static_cast<long long>(shown));
    co_await engine::NextFrame();
  }
}
