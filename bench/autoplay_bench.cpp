// Headless autoplay of the first-run level, as `axel --headless --autoplay --autoplay-skill mixed
// --dt 0.0166` plays it: the game scene loaded, the bot pressing its way from the first frame to
// the satisfied level. The figure is throughput in multiples of real time: game seconds played
// per second of wall time. The reference in the same run is the same scene left standing on the
// home screen for as many frames (a returning player who never presses play), so the ratio
// shows what the level's skaters, stage and bot cost over the scene's fixed frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>

#include "app/Autoplay.h"
#include "bench/support/MedianReporter.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/serial/JsonSceneSource.h"
#include "engine/serial/Registry.h"
#include "engine/serial/Resources.h"
#include "engine/setup/StandardSystems.h"
#include "engine/store/Store.h"
#include "game/core/GameEvents.h"
#include "game/core/GameTypes.h"

namespace {

constexpr float kFrame = 0.0166f;
constexpr int kMaxFrames = 30000;

struct Run {
  double gameSeconds = 0.0;
  double wallSeconds = 0.0;
  int frames = 0;
};

// One fresh install's first level, played by the bot until it is satisfied; or, with
// idleFrames set, that many frames of a returning player's home screen.
Run PlayLevel(int idleFrames) {
  engine::Log::SetLevel(engine::LogLevel::Off);
  engine::Engine engine({.fixedFrameTime = kFrame, .seed = 3});
  engine::AddStandardSystems(engine, {.headless = true});
  engine::Resources::SetContentRoot(AXEL_ASSETS_DIR);
  RegisterGameTypes(engine::Registry::Default());
  engine.SetSceneSource(std::make_unique<engine::JsonSceneSource>());
  if (idleFrames > 0) engine.GetStore().SetInt("LevelsCleared", 1);
  engine.LoadScene("Game");
  engine::Application::ClearQuitRequest();
  axel::Autoplay bot(axel::AutoplaySkill::Mixed, 3, 1);
  const double start = engine::Time::GameTime();
  const auto begin = std::chrono::steady_clock::now();
  Run run;
  for (; run.frames < kMaxFrames; ++run.frames) {
    if (idleFrames > 0 ? run.frames >= idleFrames : engine::Application::IsQuitRequested()) break;
    if (idleFrames == 0) bot.BeforeFrame(engine);
    engine.Frame();
  }
  run.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  run.gameSeconds = engine::Time::GameTime() - start;
  engine::Application::ClearQuitRequest();
  GameEvents::Dispose();
  engine::Resources::UnloadAll();
  return run;
}

int gLevelFrames = 0;

void BM_AutoplayFirstLevel(benchmark::State& state) {
  Run last;
  for (auto _ : state) {
    last = PlayLevel(0);
    state.SetIterationTime(last.wallSeconds);
  }
  gLevelFrames = last.frames;
  state.counters["game_s"] = last.gameSeconds;
  state.counters["frames"] = last.frames;
  state.counters["x_realtime"] = last.gameSeconds / last.wallSeconds;
}
BENCHMARK(BM_AutoplayFirstLevel)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_HomeScreenSameFrames(benchmark::State& state) {
  Run last;
  for (auto _ : state) {
    last = PlayLevel(gLevelFrames > 0 ? gLevelFrames : 2000);
    state.SetIterationTime(last.wallSeconds);
  }
  state.counters["x_realtime"] = last.gameSeconds / last.wallSeconds;
}
BENCHMARK(BM_HomeScreenSameFrames)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  bench::MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double level = reporter.Median("BM_AutoplayFirstLevel");
  const double home = reporter.Median("BM_HomeScreenSameFrames");
  if (level > 0.0 && home > 0.0) {
    std::printf("a played level costs %.2fx the home screen's frames\n", level / home);
  }
  benchmark::Shutdown();
  return 0;
}
