// A running track level in a 1080x1920 window, one run per quality preset: what each step up
// the preset list costs a frame, with its draw calls and the size of the 3D scene. The
// reference, measured in the same run, is an empty frame in the same window (the clear, the
// scale-up to the screen and the present), so the ratios compare presets on one display. A
// last run plays the default preset on the real clock and says where dynamic resolution took
// it. Under Xvfb this is Mesa's software rasteriser: the figures compare presets, not phones.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <ctime>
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
#include "engine/store/Store.h"
#include "game/core/GameEvents.h"
#include "game/core/GameTypes.h"
#include "game/device/DynamicResolutionFPS.h"
#include "game/skaters/Player.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kPresets = 6;
// Real frames the dynamic resolution controller gets before it is timed: about ten seconds at
// the frame rates it aims for, several times what it takes to move the scale across its range.
constexpr int kSettleFrames = 450;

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

// The processor time of every thread of the process: the rasteriser's worker threads do most
// of a frame's work. It counts work, not waiting, so it moves less than the real time when
// other programs share the machine and shows better what a change saves on a busy one.
double ProcessSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void CountWork(benchmark::State& state, double seconds) {
  state.counters["cpu_ms"] = seconds * 1e3 / static_cast<double>(state.iterations());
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
  double work = -ProcessSeconds();
  for (auto _ : state) {
    if (Finished(*scene)) {
      state.PauseTiming();
      work += ProcessSeconds();
      scene = StartLevel(engine);
      work -= ProcessSeconds();
      state.ResumeTiming();
    }
    engine.Frame();
  }
  work += ProcessSeconds();
  const engine::RenderStats& stats = render->Stats();
  bench::CountFrames(state, stats);
  CountWork(state, work);
  state.counters["scene_w"] = stats.sceneWidth;
  state.counters["scene_h"] = stats.sceneHeight;
  state.counters["samples"] = stats.sceneSamples;
  state.SetLabel(engine::QualitySettings::Current().name);
  GameEvents::Dispose();
  engine::Resources::UnloadAll();
}

void BM_EmptyFrame(benchmark::State& state) {
  bench::UseGameContent();
  engine::Engine engine({.fixedFrameTime = kFrame, .seed = 1});
  engine::RenderSystem* render = bench::OpenWindow(engine, state, 4);
  if (render == nullptr) return;
  double work = -ProcessSeconds();
  for (auto _ : state) {
    engine.Frame();
  }
  work += ProcessSeconds();
  bench::CountFrames(state, render->Stats());
  CountWork(state, work);
}

// The default preset on the real clock, as a player gets it: the game scene's dynamic
// resolution controller sees the frames' real times (v-sync asked for, as the game does, so its
// set point is the one a player's display gives) and moves the render scale. A few seconds to
// settle, then the timed frames; the counters give where the scale and the set point ended.
void BM_DynamicResolution(benchmark::State& state) {
  bench::UseGameContent();
  engine::Engine engine({.seed = 1});
  engine::RenderSystem* render =
      bench::OpenWindow(engine, state, engine::QualitySettings::kDefaultLevel);
  if (render == nullptr) return;
  engine::QualitySettings::SetVSyncCount(1);
  engine.SetSceneSource(std::make_unique<engine::JsonSceneSource>());
  engine::Scene* scene = StartLevel(engine);
  auto last = std::chrono::steady_clock::now();
  const auto frame = [&] {
    const auto now = std::chrono::steady_clock::now();
    engine.Frame(std::chrono::duration<float>(now - last).count());
    last = now;
  };
  const auto settle = [&] {
    for (int i = 0; i < kSettleFrames; ++i) {
      if (Finished(*scene)) {
        scene = StartLevel(engine);
        last = std::chrono::steady_clock::now();  // the load is no frame of the level's
      }
      frame();
    }
  };
  settle();
  for (auto _ : state) {
    if (Finished(*scene)) {
      state.PauseTiming();
      scene = StartLevel(engine);
      last = std::chrono::steady_clock::now();
      settle();
      state.ResumeTiming();
    }
    frame();
  }
  bench::CountFrames(state, render->Stats());
  const auto* controller = scene->FindObjectOfType<DynamicResolutionFPS>();
  state.counters["render_scale"] = engine::QualitySettings::EffectiveRenderScale();
  state.counters["set_point"] = controller != nullptr ? controller->setPoint : 0;
  state.counters["scene_w"] = render->Stats().sceneWidth;
  state.counters["scene_h"] = render->Stats().sceneHeight;
  state.SetLabel(engine::QualitySettings::Current().name);
  GameEvents::Dispose();
  engine::Resources::UnloadAll();
}

// Fixed counts, so that repetitions (--benchmark_repetitions) can be summed up: a level's frame
// takes tens of milliseconds on a software rasteriser.
BENCHMARK(BM_EmptyFrame)->Iterations(120)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LevelFrame)
    ->DenseRange(0, kPresets - 1)
    ->Iterations(90)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_DynamicResolution)->Iterations(120)->Unit(benchmark::kMillisecond)->UseRealTime();

// Keeps each run's real time per frame (the software rasteriser draws on threads of its own, so
// the main thread's CPU time would miss most of a frame); with repetitions, the median's.
class RealTimeReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (single || median) {
        const std::string name = run.run_name.function_name + "/" + run.run_name.args;
        seconds[name] = run.GetAdjustedRealTime() * 1e-3;  // the unit is milliseconds
        if (const auto cpu = run.counters.find("cpu_ms"); cpu != run.counters.end())
          work[name] = cpu->second.value;
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  double Seconds(const std::string& name) const {
    const auto found = seconds.find(name);
    return found == seconds.end() ? 0.0 : found->second;
  }
  double Work(const std::string& name) const {
    const auto found = work.find(name);
    return found == work.end() ? 0.0 : found->second;
  }
  std::map<std::string, double> seconds;
  std::map<std::string, double> work;  // processor milliseconds a frame, all threads
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RealTimeReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double empty = reporter.Seconds("BM_EmptyFrame/");
  const double emptyWork = reporter.Work("BM_EmptyFrame/");
  for (int preset = 0; preset < kPresets; ++preset) {
    const std::string name = "BM_LevelFrame/" + std::to_string(preset);
    const double frame = reporter.Seconds(name);
    if (frame <= 0.0 || empty <= 0.0 || emptyWork <= 0.0) continue;
    std::printf(
        "preset %d: %.2f ms a frame (%.0f fps), %.1f x an empty frame; processor time %.1f x\n",
        preset, frame * 1e3, 1.0 / frame, frame / empty, reporter.Work(name) / emptyWork);
  }
  benchmark::Shutdown();
  return 0;
}
