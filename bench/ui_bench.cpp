// The sandbox screen with its 300-row leaderboard being scrolled: one benchmark runs whole
// headless frames (layout, pointer, widgets) plus building the frame's geometry, the work the
// user interface adds to every frame; the reference is the same frame without a canvas,
// measured in the same run. Counters: the share of a 16.7 ms frame the UI takes (target under
// 0.10 in a release build), graphics drawn against placed (only visible rows are drawn), and
// the draw calls the screen needs (target: 1, sprites and text batched together).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>

#include "app/sandbox/SandboxTypes.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/serial/JsonSceneSource.h"
#include "engine/serial/Registry.h"
#include "engine/serial/Resources.h"
#include "engine/setup/StandardSystems.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UiMesh.h"
#include "engine/ui/UiRenderer.h"

namespace {

constexpr double kFrameBudget = 1.0 / 60.0;

struct Screen {
  explicit Screen(const char* scene) : engine({.fixedFrameTime = 1.0f / 60.0f, .seed = 5}) {
    engine::Resources::SetContentRoot(AXEL_ASSETS_DIR);
    axel::sandbox::RegisterSandboxTypes(engine::Registry::Default());
    engine::AddStandardSystems(engine, {.headless = true});
    engine.SetSceneSource(std::make_unique<engine::JsonSceneSource>());
    if (scene != nullptr) engine.LoadScene(scene);
    engine.RunFrames(2);
    if (scene != nullptr) {
      scroll = engine.ActiveScene()->FindObjectOfType<engine::ui::ScrollRect>();
    }
  }
  engine::Engine engine;
  engine::ui::ScrollRect* scroll = nullptr;
  engine::ui::UiMesh mesh;
};

double Seconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

double TimeFrames(Screen& screen, int frames) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < frames; ++i) {
    if (screen.scroll != nullptr) {
      // Sweeps the whole list down and back up.
      const float t = static_cast<float>(i % 240) / 240.0f;
      screen.scroll->SetVerticalNormalizedPosition(0.5f + 0.5f * std::cos(t * 6.2831853f));
    }
    screen.engine.Frame();
    engine::ui::UiRenderer::Build(engine::ui::EventSystem::Current()->Frame(), screen.mesh);
  }
  return Seconds(std::chrono::steady_clock::now() - start) / frames;
}

void BM_ScrollingSandboxFrame(benchmark::State& state) {
  double reference = 0.0;
  {
    Screen empty(nullptr);
    reference = TimeFrames(empty, 240);
  }
  Screen screen("UISandbox");
  size_t drawn = 0;
  for (auto _ : state) {
    if (screen.scroll != nullptr) {
      const float t = static_cast<float>(state.iterations() % 240) / 240.0f;
      screen.scroll->SetVerticalNormalizedPosition(0.5f + 0.5f * std::cos(t * 6.2831853f));
    }
    screen.engine.Frame();
    drawn = engine::ui::UiRenderer::Build(engine::ui::EventSystem::Current()->Frame(), screen.mesh);
    benchmark::DoNotOptimize(screen.mesh.vertices.data());
  }
  const double withUi = TimeFrames(screen, 240);
  const auto& placed = engine::ui::EventSystem::Current()->Frame().Elements();
  state.counters["ui_ms"] = (withUi - reference) * 1e3;
  state.counters["empty_frame_ms"] = reference * 1e3;
  state.counters["ui_share_of_frame"] = (withUi - reference) / kFrameBudget;
  state.counters["graphics_drawn"] = static_cast<double>(drawn);
  state.counters["graphics_placed"] = static_cast<double>(placed.size());
  state.counters["draw_calls"] = static_cast<double>(screen.mesh.batches.size());
  state.counters["vertices"] = static_cast<double>(screen.mesh.vertices.size());
}
BENCHMARK(BM_ScrollingSandboxFrame)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
