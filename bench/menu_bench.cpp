// The frame a collection menu opens in, in a 1080x1920 window at the Low preset: the menu's grid
// of every skin and the live preview of the chosen one come up in that frame. The reference,
// measured in the same run, is a frame of the home screen the menu opens over, with nothing
// opening. Under Xvfb this is Mesa's software rasteriser.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/sandbox/SandboxTypes.h"
#include "bench/support/GameContent.h"
#include "bench/support/TimeEach.h"
#include "bench/support/WindowedFrames.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/RenderSystem.h"
#include "engine/serial/JsonSceneSource.h"
#include "engine/serial/Registry.h"
#include "engine/serial/Resources.h"
#include "engine/ui/Button.h"
#include "game/core/GameEvents.h"
#include "game/core/GameTypes.h"
#include "game/ui/collections/SkinsViewController.h"
#include "game/ui/collections/TricksViewController.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kLowPreset = 1;
constexpr int kSettleFrames = 20;  // the menu's closing and the home screen's return

double g_homeMedian = 0.0;
double g_skinsMedian = 0.0;
double g_tricksMedian = 0.0;

// The home screen of a player who has every menu button.
engine::Scene* OpenHome(engine::Engine& engine, benchmark::State& state) {
  if (bench::OpenWindow(engine, state, kLowPreset) == nullptr) return nullptr;
  engine.SetSceneSource(std::make_unique<engine::JsonSceneSource>());
  engine.GetStore().SetInt("LevelsCleared", 5);
  engine::Scene* scene = &engine.SetActiveScene(engine.GetSceneSource()->BuildScene("Game"));
  engine.RunFrames(60);  // the buttons' first reveal and the first draws out of the way
  return scene;
}

double Median(std::vector<double> seconds) {
  return bench::Percentile(seconds, 0.5);
}

void Finish(benchmark::State& state, double median) {
  state.counters["median_ms"] = median * 1e3;
  GameEvents::Dispose();
  engine::Resources::UnloadAll();
}

void BM_HomeFrame(benchmark::State& state) {
  bench::UseGameContent();
  engine::Engine engine({.fixedFrameTime = kFrame, .seed = 1});
  if (OpenHome(engine, state) == nullptr) return;
  g_homeMedian = Median(bench::TimeEach(
      state, [] {}, [&] { engine.Frame(); }));
  Finish(state, g_homeMedian);
}

// Opens the menu the way its home button does, times that frame, then closes it untimed.
template <typename Controller, typename Open>
double TimeOpening(benchmark::State& state, engine::Engine& engine, Open open) {
  Controller* menu = engine.ActiveScene()->FindObjectOfType<Controller>(true);
  if (menu == nullptr) {
    state.SkipWithError("the game scene has no such menu");
    return 0.0;
  }
  return Median(bench::TimeEach(
      state,
      [&] {
        if (menu->View()->gameObject()->ActiveSelf()) menu->View()->BackBtn()->Press();
        engine.RunFrames(kSettleFrames);
      },
      [&] {
        open();
        engine.Frame();
      }));
}

void BM_OpenSkinsMenu(benchmark::State& state) {
  bench::UseGameContent();
  engine::Engine engine({.fixedFrameTime = kFrame, .seed = 1});
  if (OpenHome(engine, state) == nullptr) return;
  g_skinsMedian = TimeOpening<SkinsViewController>(
      state, engine, [] { GameEvents::Publish(GameEvents::ShowSkinsMenu{}); });
  Finish(state, g_skinsMedian);
}

void BM_OpenTricksMenu(benchmark::State& state) {
  bench::UseGameContent();
  engine::Engine engine({.fixedFrameTime = kFrame, .seed = 1});
  if (OpenHome(engine, state) == nullptr) return;
  g_tricksMedian = TimeOpening<TricksViewController>(state, engine, [&] {
    engine.ActiveScene()->Find("Canvas/Home/Tricks")->GetComponent<engine::ui::Button>()->Press();
  });
  Finish(state, g_tricksMedian);
}

BENCHMARK(BM_HomeFrame)->Iterations(60)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenSkinsMenu)->Iterations(30)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenTricksMenu)->Iterations(30)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  for (const auto& [name, median] :
       {std::pair{"skins", g_skinsMedian}, std::pair{"tricks", g_tricksMedian}}) {
    if (median <= 0.0 || g_homeMedian <= 0.0) continue;
    std::printf("opening the %s menu: median %.2f ms, %.2f of the 8 ms goal, %.1f x a home frame\n",
                name, median * 1e3, median / 8e-3, median / g_homeMedian);
  }
  benchmark::Shutdown();
  return 0;
}
