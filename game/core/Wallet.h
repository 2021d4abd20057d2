#pragma once

#include <cstdint>

#include "engine/core/Ref.h"
#include "game/core/GameEvents.h"
#include "game/core/ILifeCycle.h"
#include "game/core/Singleton.h"

class GameplayConfig;

// The player's gem balance for the running scene. Every change arrives as AddToWallet; the
// wallet applies it, counts gains into the lifetime earnings, stores the balance at once and
// announces it. It also pays each graded reaction through an AddToWallet of its own.
class Wallet : public Singleton<Wallet>, public ILifeCycle {
 public:
  void Init() override;
  void Discard() override {}

  int64_t Balance() const { return balance; }

  // Holds the balance at 0 or above, stores it and publishes UpdatedWallet.
  void SaveCurrency();

  // The bus handlers; Init subscribes them.
  void OnAddToWallet(const GameEvents::AddToWallet& record);
  void OnShowReaction(const GameEvents::ShowReaction& record);

 private:
  void StoreBalance();  // holds the balance at 0 or above and stores it

  int32_t balance = 0;
  engine::Ref<GameplayConfig> gameplayConfig;
};
