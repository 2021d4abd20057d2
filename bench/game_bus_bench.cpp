// What the game's event bus costs over calling its receivers directly: AddToWallet with the
// wallet and a prepared activity subscribed, as on the ice, against the same two handlers called
// in a row. Both sides store the balance and announce it, so the difference is the bus itself.

#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/setup/StandardSystems.h"
#include "game/activities/Activity.h"
#include "game/core/ConfigLibrary.h"
#include "game/core/GameEvents.h"
#include "game/core/Wallet.h"
#include "game/skaters/GameplayConfig.h"

namespace {

// Counts the level's gems while prepared, the way the skating activity does.
class GemCountingActivity final : public Activity {
 public:
  int levelGemsCollected = 0;

  void OnAddToWallet(const GameEvents::AddToWallet& record) { levelGemsCollected += record.Amount; }

 protected:
  void SubscribeToGameEvents() override {
    Activity::SubscribeToGameEvents();
    GameEvents::Receive<GameEvents::AddToWallet>()
        .Where([this](const GameEvents::AddToWallet&) { return IsPrepared(); })
        .Subscribe([this](const GameEvents::AddToWallet& record) { OnAddToWallet(record); })
        .AddTo(*this);
  }
};

struct Setup {
  Setup() {
    engine::AddStandardSystems(engine, {.headless = true});
    GameEvents::Init();
    engine::GameObject* root = engine.ActiveScene()->CreateGameObject("Services");
    auto* library = root->AddComponent<ConfigLibrary>();
    library->mainConfigs.emplace_back(config.get());
    activity = engine.ActiveScene()->CreateGameObject("Track")->AddComponent<GemCountingActivity>();
    wallet = root->AddComponent<Wallet>();
    library->Init();
    activity->Init();
    activity->Prepare();
    wallet->Init();
  }
  ~Setup() { GameEvents::Dispose(); }

  engine::Engine engine;
  std::unique_ptr<GameplayConfig> config = std::make_unique<GameplayConfig>();
  GemCountingActivity* activity = nullptr;
  Wallet* wallet = nullptr;
};

void BM_PublishAddToWallet(benchmark::State& state) {
  Setup setup;
  for (auto _ : state)
    GameEvents::Publish(GameEvents::AddToWallet{1});
  benchmark::DoNotOptimize(setup.activity->levelGemsCollected);
  if (setup.activity->levelGemsCollected != static_cast<int>(state.iterations())) {
    state.SkipWithError("the activity missed records");
  }
}
BENCHMARK(BM_PublishAddToWallet);

void BM_DirectHandlers(benchmark::State& state) {
  Setup setup;
  for (auto _ : state) {
    const GameEvents::AddToWallet record{1};
    setup.activity->OnAddToWallet(record);
    setup.wallet->OnAddToWallet(record);
  }
  benchmark::DoNotOptimize(setup.activity->levelGemsCollected);
}
BENCHMARK(BM_DirectHandlers);

// The bus alone: one cheap receiver, so that what is left is the delivery.
void BM_PublishToActivityOnly(benchmark::State& state) {
  Setup setup;
  GameEvents::Init();
  setup.activity->levelGemsCollected = 0;
  GameEvents::Receive<GameEvents::AddToWallet>().Subscribe(
      [activity = setup.activity](const GameEvents::AddToWallet& record) {
        if (activity->IsPrepared()) activity->OnAddToWallet(record);
      });
  for (auto _ : state)
    GameEvents::Publish(GameEvents::AddToWallet{1});
  benchmark::DoNotOptimize(setup.activity->levelGemsCollected);
}
BENCHMARK(BM_PublishToActivityOnly);

void BM_DirectActivityOnly(benchmark::State& state) {
  Setup setup;
  for (auto _ : state) {
    const GameEvents::AddToWallet record{1};
    if (setup.activity->IsPrepared()) setup.activity->OnAddToWallet(record);
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(setup.activity->levelGemsCollected);
}
BENCHMARK(BM_DirectActivityOnly);

}  // namespace

BENCHMARK_MAIN();
