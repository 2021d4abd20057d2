// A running track level in a 1080x1920 window, one run per quality preset: what each step up
// the preset list costs a frame, with its draw calls and the size of the 3D scene. The
// reference, measured in the same run, is an empty frame in the same window (the clear, the
// scale-up to the screen and the present), so the ratios compare presets on one display.
// Under Xvfb this is Mesa's software rasteriser: the figures compare presets, not phones.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/sandbox/SandboxTypes.h"
#include "bench/support/GameContent.h"
#include "bench/support/WindowedFrames.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/serial/JsonSceneSource.h"
#include "engine/serial/Registry.h"
#include "engine/serial/Resources.h"
#include "game/core/GameEvents.h"
#include "game/core/GameTypes.h"
#include "game/skaters/Player.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kPresets = 6;

// The game scene of a returning player, its track level started.
engine::Scene* StartLevel(engine::Engine& engine) {
  engine.GetStore().SetInt("LevelsCleared", 3);
  engine.GetStore().SetInt("TrackLevelIndex", 2);
  engine::Scene* scene = &engine.SetActiveScene(engine.GetSceneSource()->BuildScene("Game"));
  engine.Frame();
  GameEvents::Publish(GameEvents::ActivityStart{});
  engine.RunFrames(30);  // the start's tweens and the first spawns out of the way
  return scene;
}

bool Finished(const engine::Scene& scene) {
  const Player* player = scene.FindObjectOfType<Player>();
  return player == nullptr || player->stageComplete;
}

void BM_LevelFrame(benchmark::State& state) {
  bench::UseGameContent();
  engine::Engine engine({.fixedFrameTime = kFrame, .seed = 1});
  const int preset = static_cast<int>(state.range(0));
  engine::RenderSystem* render = bench::OpenWindow(engine, state, preset);
  if (render == nullptr) return;
  engine.SetSceneSource(std::make_unique<engine::JsonSceneSource>());
  engine::Scene* scene = StartLevel(engine);
  for (auto _ : state) {
    if (Finished(*scene)) {
      state.PauseTiming();
      scene = StartLevel(engine);
      state.ResumeTiming();
    }
    engine.Frame();
  }
  const engine::RenderStats& stats = render->Stats();
  bench::CountFrames(state, stats);
  state.counters["scene_w"] = stats.sceneWidth;
  state.counters["scene_h"] = stats.sceneHeight;
  state.SetLabel(engine::QualitySettings::Current().name);
  GameEvents::Dispose();
  engine::Resources::UnloadAll();
}

void BM_EmptyFrame(benchmark::State& state) {
  bench::UseGameContent();
  engine::Engine engine({.fixedFrameTime = kFrame, .seed = 1});
  engine::RenderSystem* render = bench::OpenWindow(engine, state, 4);
  if (render == nullptr) return;
  for (auto _ : state) {
    engine.Frame();
  }
  bench::CountFrames(state, render->Stats());
}

// Fixed counts, so that repetitions (--benchmark_repetitions) can be summed up: a level's frame
// takes tens of milliseconds on a software rasteriser.
BENCHMARK(BM_EmptyFrame)->Iterations(120)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LevelFrame)
    ->DenseRange(0, kPresets - 1)
    ->Iterations(90)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Keeps each run's real time per frame (the software rasteriser draws on threads of its own, so
// the main thread's CPU time would miss most of a frame); with repetitions, the median's.
class RealTimeReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (single || median)
        seconds[run.run_name.function_name + "/" + run.run_name.args] =
            run.GetAdjustedRealTime() * 1e-3;  // the unit is milliseconds
    }
    ConsoleReporter::ReportRuns(runs);
  }
  double Seconds(const std::string& name) const {
    const auto found = seconds.find(name);
    return found == seconds.end() ? 0.0 : found->second;
  }
  std::map<std::string, double> seconds;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RealTimeReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double empty = reporter.Seconds("BM_EmptyFrame/");
  for (int preset = 0; preset < kPresets; ++preset) {
    const double frame = reporter.Seconds("BM_LevelFrame/" + std::to_string(preset));
    if (frame <= 0.0 || empty <= 0.0) continue;
    std::printf("preset %d: %.2f ms a frame (%.0f fps), %.1f x an empty frame\n", preset,
                frame * 1e3, 1.0 / frame, frame / empty);
  }
  benchmark::Shutdown();
  return 0;
}
