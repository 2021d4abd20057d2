// Frames per second and draw calls of the Sandbox in a 1080x1920 window, per quality preset.
// Under Xvfb this is Mesa's software rasteriser, so the figures compare builds and settings,
// not phones. The reference, measured in the same run, is an empty frame at the High preset:
// only the clear, the scale-up to the screen and the present.
#include <benchmark/benchmark.h>

#include <memory>

#include "app/sandbox/SandboxTypes.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Screen.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/serial/JsonSceneSource.h"
#include "engine/serial/Registry.h"
#include "engine/serial/Resources.h"
#include "engine/setup/StandardSystems.h"

namespace {

constexpr int kWidth = 1080;
constexpr int kHeight = 1920;

void RunScene(benchmark::State& state, const char* scene) {
  engine::Log::SetLevel(engine::LogLevel::Warning);
  engine::QualitySettings::Reset();
  engine::QualitySettings::SetQualityLevel(static_cast<int>(state.range(0)));
  engine::QualitySettings::SetVSyncCount(0);
  engine::Resources::SetContentRoot(AXEL_ASSETS_DIR);
  axel::sandbox::RegisterSandboxTypes(engine::Registry::Default());
  engine::Engine engine({.fixedFrameTime = 1.0f / 60.0f, .seed = 1});
  engine::AddStandardSystems(engine, {.headless = false});
  auto* render = engine.GetSystem<engine::RenderSystem>();
  if (render == nullptr || !render->Draws()) {
    state.SkipWithError("no window: run under a display or xvfb-run");
    return;
  }
  engine::Screen::SetResolution(kWidth, kHeight, false);
  engine.SetSceneSource(std::make_unique<engine::JsonSceneSource>());
  if (scene != nullptr) engine.LoadScene(scene);
  engine.RunFrames(10);
  for (auto _ : state) {
    engine.Frame();
  }
  const engine::RenderStats& stats = render->Stats();
  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["draw_calls"] = stats.drawCalls;
  state.counters["instances"] = stats.instances;
  state.counters["triangles"] = stats.triangles;
  state.counters["scene_w"] = stats.sceneWidth;
  state.counters["scene_h"] = stats.sceneHeight;
  state.SetLabel(engine::QualitySettings::Current().name);
}

void BM_SandboxFrame(benchmark::State& state) {
  RunScene(state, "Sandbox");
}
void BM_EmptyFrame(benchmark::State& state) {
  RunScene(state, nullptr);
}

// Preset index: 0 Low (half-resolution scene, no MSAA), 1 Medium, 2 High (full, 4x MSAA).
BENCHMARK(BM_EmptyFrame)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SandboxFrame)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
