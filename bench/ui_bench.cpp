// The sandbox screen with its 300-row leaderboard being scrolled: whole headless frames
// (layout, pointer, widgets) plus building the frame's geometry, the work the user interface
// adds to every frame. The reference, measured in the same run, is the headless frame of the
// renderer's Sandbox scene (3D only, no canvas). Targets: the UI frame under 50 us, and no
// allocation in a frame once warm (the counter below counts every operator new of the
// process). Counters also show graphics drawn against placed (only rows in view are placed)
// and the draw calls the screen needs (target: 1, sprites and text batched together). Text
// layout of one long word is measured below the frames.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>

#include "app/sandbox/SandboxTypes.h"
#include "bench/support/MedianReporter.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/serial/JsonSceneSource.h"
#include "engine/serial/Registry.h"
#include "engine/serial/Resources.h"
#include "engine/setup/StandardSystems.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Font.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/UiMesh.h"
#include "engine/ui/UiRenderer.h"

namespace {

size_t g_allocations = 0;

}  // namespace

// Every allocation of the program passes here; the benchmark reads the count around frames.
// The compiler sees the pair below as malloc against delete, which it is meant to be.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  ++g_allocations;
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}
void operator delete(void* memory) noexcept {
  std::free(memory);
}
void operator delete(void* memory, std::size_t /*size*/) noexcept {
  std::free(memory);
}

namespace {

constexpr int kSweepFrames = 240;

struct Screen {
  explicit Screen(const char* scene) : engine({.fixedFrameTime = 1.0f / 60.0f, .seed = 5}) {
    engine::Resources::SetContentRoot(AXEL_ASSETS_DIR);
    axel::sandbox::RegisterSandboxTypes(engine::Registry::Default());
    engine::AddStandardSystems(engine, {.headless = true});
    engine.SetSceneSource(std::make_unique<engine::JsonSceneSource>());
    engine.LoadScene(scene);
    engine.RunFrames(2);
    scroll = engine.ActiveScene()->FindObjectOfType<engine::ui::ScrollRect>();
  }
  // One frame, with the list swept down and back up over kSweepFrames frames.
  size_t Frame(int64_t index) {
    if (scroll != nullptr) {
      const float t = static_cast<float>(index % kSweepFrames) / kSweepFrames;
      scroll->SetVerticalNormalizedPosition(0.5f + 0.5f * std::cos(t * 6.2831853f));
    }
    engine.Frame();
    return engine::ui::UiRenderer::Build(engine::ui::EventSystem::Current()->Frame(), mesh);
  }
  engine::Engine engine;
  engine::ui::ScrollRect* scroll = nullptr;
  engine::ui::UiMesh mesh;
};

void RunScreen(benchmark::State& state, const char* scene) {
  Screen screen(scene);
  // Warm: every row has been in view once, and every buffer has grown to its size.
  for (int i = 0; i < kSweepFrames; ++i)
    screen.Frame(i);
  size_t drawn = 0;
  const size_t allocationsBefore = g_allocations;
  for (auto _ : state) {
    drawn = screen.Frame(state.iterations());
    benchmark::DoNotOptimize(screen.mesh.vertices.data());
  }
  const double frames = static_cast<double>(state.iterations());
  state.counters["allocs_per_frame"] =
      frames > 0 ? static_cast<double>(g_allocations - allocationsBefore) / frames : 0.0;
  state.counters["graphics_drawn"] = static_cast<double>(drawn);
  state.counters["graphics_placed"] =
      static_cast<double>(engine::ui::EventSystem::Current()->Frame().Elements().size());
  state.counters["draw_calls"] = static_cast<double>(screen.mesh.batches.size());
}

void BM_SandboxFrame(benchmark::State& state) {
  RunScreen(state, "Sandbox");
}
void BM_UISandboxFrame(benchmark::State& state) {
  RunScreen(state, "UISandbox");
}

// Laying out 1000 characters in a 600 x 400 box at size 48, with auto-size off (0) and on (1):
// one word that has to be broken across lines, against the reference of the same length in
// words of nine letters. Breaking is linear in the text, so the word costs about what the
// words cost.
std::string LongWord() {
  return std::string(1000, 'W');
}
std::string Words() {
  std::string text;
  while (text.size() < 1000)
    text += "Wwwwwwwww ";
  return text;
}
void Layout(benchmark::State& state, const std::string& text) {
  engine::ui::Font& font = engine::ui::Font::Default();
  engine::ui::TextSettings settings;
  settings.autoSize = state.range(0) != 0;
  const engine::ui::Rect box{0.0f, 0.0f, 600.0f, 400.0f};
  for (auto _ : state) {
    const engine::ui::TextLayout layout = engine::ui::TextLayout::Build(font, text, box, settings);
    benchmark::DoNotOptimize(layout.glyphs.data());
  }
}
void BM_LongWordLayout(benchmark::State& state) {
  Layout(state, LongWord());
}
void BM_WordsLayout(benchmark::State& state) {
  Layout(state, Words());
}

// Medians of several runs: the machine is shared with builds, and single runs wander.
BENCHMARK(BM_SandboxFrame)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_UISandboxFrame)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_WordsLayout)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_LongWordLayout)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  bench::MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double sandbox = reporter.Median("BM_SandboxFrame");
  const double ui = reporter.Median("BM_UISandboxFrame");
  if (sandbox > 0.0 && ui > 0.0) {
    std::printf("UISandbox frame %.1f us (target <= 50), %.1fx the Sandbox frame of %.1f us\n", ui,
                ui / sandbox, sandbox);
  }
  for (const char* autoSize : {"0", "1"}) {
    const double word = reporter.Median(std::string("BM_LongWordLayout/") + autoSize);
    const double words = reporter.Median(std::string("BM_WordsLayout/") + autoSize);
    if (word > 0.0 && words > 0.0) {
      std::printf("1000-letter word, auto-size %s: %.1f us, %.2fx the same length in words\n",
                  autoSize, word, word / words);
    }
  }
  benchmark::Shutdown();
}
