#include "game/core/Wallet.h"

#include <algorithm>
#include <limits>

#include "engine/store/Store.h"
#include "game/core/ConfigLibrary.h"
#include "game/core/PrefsManager.h"
#include "game/skaters/GameplayConfig.h"

using GameSystem::PrefsManager;

namespace {

// Sums that would leave 32 bits stop at its ends instead of wrapping round.
int32_t SaturatingAdd(int32_t a, int32_t b) {
  // Widened before adding, so the sum itself cannot overflow: 2147483000 plus 1000 becomes
  // 2147483647.
  const int64_t sum = static_cast<int64_t>(a) + b;
  return static_cast<int32_t>(std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

}  // namespace

void Wallet::Init() {
  InitializeSingleton(this, false);
  gameplayConfig.Reset(ConfigLibrary::GetConfigByType<GameplayConfig>());
  // Loaded before subscribing, so an event is applied to the saved balance and not to 0.
  balance = PrefsManager::WalletBalance();
  // Unbound, like every scene service's: the next bus ends them. A wallet destroyed before
  // then hears nothing more.
  const engine::Ref<Wallet> self(this);
  GameEvents::Receive<GameEvents::AddToWallet>().Subscribe(
      [self](const GameEvents::AddToWallet& record) {
        if (self) self->OnAddToWallet(record);
      });
  GameEvents::Receive<GameEvents::ShowReaction>().Subscribe(
      [self](const GameEvents::ShowReaction& record) {
        if (self) self->OnShowReaction(record);
      });
}

void Wallet::OnAddToWallet(const GameEvents::AddToWallet& record) {
  {
    // Earnings and balance change together or not at all: a kill between the two would leave
    // the leaderboard's earnings ahead of what the wallet holds.
    engine::Store::Batch change(PrefsManager::Store());
    balance = SaturatingAdd(balance, record.Amount);
    if (record.Amount > 0) {
      PrefsManager::SetCareerEarnings(SaturatingAdd(PrefsManager::CareerEarnings(), record.Amount));
    }
    StoreBalance();
  }
  GameEvents::Publish(GameEvents::UpdatedWallet{balance});
}

void Wallet::SaveCurrency() {
  StoreBalance();
  GameEvents::Publish(GameEvents::UpdatedWallet{balance});
}

void Wallet::StoreBalance() {
  if (balance < 0) balance = 0;
  PrefsManager::SetWalletBalance(balance);
}

void Wallet::OnShowReaction(const GameEvents::ShowReaction& record) {
  if (!gameplayConfig) {
    throw std::runtime_error("Wallet: no GameplayConfig to pay reaction " +
                             std::to_string(record.index) + " from");
  }
  int amount = 0;
  switch (record.index) {
    case 0:
      amount = gameplayConfig->PerfectReactionGemValue();
      break;
    case 1:
      amount = gameplayConfig->GoodReactionGemValue();
      break;
    case 2:
      amount = gameplayConfig->AverageReactionGemValue();
      break;
    // An unlisted index pays 0 but still publishes.
    default:
      break;
  }
  GameEvents::Publish(GameEvents::AddToWallet{amount});
}
