// The shipped stages: loading and instantiating each stage template headless (the stage's own
// file read and built again each time, its models cached as they are after the first level),
// and the stage preview's frame in a 1080x1920 window at each quality preset, with its draw
// calls. The first loads against only parsing the same file in the same run; the frames against
// an empty frame at the High preset. Under Xvfb the frames are Mesa's software rasteriser, so
// they compare builds and content, not phones.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/MedianReporter.h"
#include "bench/support/WindowedFrames.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/Screen.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/serial/Instantiate.h"
#include "engine/serial/JsonSceneSource.h"
#include "engine/serial/Registry.h"
#include "engine/serial/Resources.h"
#include "engine/serial/Template.h"
#include "engine/setup/StandardSystems.h"
#include "game/activities/LevelDatabase.h"
#include "game/activities/StagePreview.h"
#include "game/core/GameTypes.h"

namespace {

constexpr int kRinkArg = 100;  // arguments from here on are rink stages
constexpr double kStageBudgetMs = 10.0;

struct StageRef {
  std::string database;
  int index;
};

StageRef StageOf(int64_t arg) {
  return arg >= kRinkArg ? StageRef{"Levels/RinkLevels", static_cast<int>(arg - kRinkArg)}
                         : StageRef{"Levels/TrackLevels", static_cast<int>(arg)};
}

// The Resources path of a stage entry, or empty.
std::string StagePath(const StageRef& stage) {
  const engine::Ref<LevelDatabase> database =
      engine::Resources::Load<LevelDatabase>(stage.database);
  if (!database || static_cast<size_t>(stage.index) >= database->DynamicStages().size()) return {};
  return database->DynamicStages()[static_cast<size_t>(stage.index)].RelativePath().value_or("");
}

void Setup() {
  engine::Log::SetLevel(engine::LogLevel::Warning);
  engine::Resources::SetContentRoot(AXEL_ASSETS_DIR);
  RegisterGameTypes(engine::Registry::Default());
}

void BM_LoadAndInstantiateStage(benchmark::State& state) {
  Setup();
  engine::Engine engine({.fixedFrameTime = 0.02f});
  const std::string path = StagePath(StageOf(state.range(0)));
  if (path.empty() || !engine::Resources::Load<engine::Template>(path)) {
    state.SkipWithError("the stage did not load");
    return;
  }
  size_t objects = 0;
  for (auto _ : state) {
    engine::Resources::Unload(path);
    const engine::Ref<engine::Template> stage = engine::Resources::Load<engine::Template>(path);
    engine::GameObject* instance = engine::Instantiate(*stage);
    benchmark::DoNotOptimize(instance);
    state.PauseTiming();
    objects = instance->GetComponentsInChildren<engine::Transform>(true).size();
    engine::DestroyImmediate(instance);
    state.ResumeTiming();
  }
  state.counters["objects"] = static_cast<double>(objects);
  state.SetLabel(path);
}

void BM_ParseStageFileOnly(benchmark::State& state) {
  Setup();
  const std::string path = StagePath(StageOf(state.range(0)));
  std::ifstream in(engine::Resources::FileOf(path), std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (auto _ : state)
    benchmark::DoNotOptimize(nlohmann::ordered_json::parse(text));
  state.SetLabel(path);
}

void RunPreview(benchmark::State& state, const char* scene) {
  Setup();
  engine::Engine engine({.fixedFrameTime = 1.0f / 60.0f, .seed = 1});
  engine::RenderSystem* render = bench::OpenWindow(engine, state, static_cast<int>(state.range(0)));
  if (render == nullptr) return;
  engine.SetSceneSource(std::make_unique<engine::JsonSceneSource>());
  if (scene != nullptr) {
    const StageRef stage = StageOf(state.range(1));
    StagePreview::SetRequest(StagePreview::Request{stage.database, stage.index});
    engine.LoadScene(scene);
  }
  engine.RunFrames(30);
  for (auto _ : state)
    engine.Frame();
  bench::CountFrames(state, render->Stats());
  state.SetLabel(std::string(engine::QualitySettings::Current().name) +
                 (scene != nullptr ? " " + StagePath(StageOf(state.range(1))) : ""));
  StagePreview::SetRequest(std::nullopt);
}

void BM_StagePreviewFrame(benchmark::State& state) {
  RunPreview(state, "StagePreview");
}
void BM_EmptyFrame(benchmark::State& state) {
  RunPreview(state, nullptr);
}

void StageArgs(benchmark::internal::Benchmark* bench) {
  // The first, a few along the curve and the last (the largest) of each list.
  for (const int i : {0, 9, 20, 30, 44})
    bench->Arg(i);
  for (const int i : {0, 4, 12, 19})
    bench->Arg(kRinkArg + i);
}

}  // namespace

BENCHMARK(BM_LoadAndInstantiateStage)->Apply(StageArgs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseStageFileOnly)->Apply(StageArgs)->Unit(benchmark::kMillisecond);
// Preset 0 Low, 1 Medium, 2 High; the largest track and the largest rink.
BENCHMARK(BM_EmptyFrame)->Args({2, 0})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StagePreviewFrame)
    ->ArgsProduct({{0, 1, 2}, {44, kRinkArg + 19}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  bench::MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  double largest = 0.0;
  std::string which;
  for (const auto& [name, median] : reporter.medians) {
    if (name.rfind("BM_LoadAndInstantiateStage/", 0) == 0 && median > largest) {
      largest = median;
      which = name;
    }
  }
  if (largest > 0.0) {
    const std::string parse = "BM_ParseStageFileOnly/" + which.substr(which.find('/') + 1);
    std::printf(
        "\nslowest stage: %s, median %.2f ms (budget %.0f ms: %s); %.1fx parsing its file\n",
        which.c_str(), largest, kStageBudgetMs, largest < kStageBudgetMs ? "met" : "MISSED",
        reporter.Median(parse) > 0.0 ? largest / reporter.Median(parse) : 0.0);
  }
  benchmark::Shutdown();
  return 0;
}
