// Frames per second and draw calls of the Sandbox and the UISandbox in a 1080x1920 window, per
// quality preset. The figures mean something only on the display they are meant for: under
// Xvfb this is Mesa's software rasteriser, so they compare builds and settings, not phones.
// The program says which video driver and renderer it ran on, and refuses to report anywhere
// but on an Xvfb display unless run with --any-display. The reference, measured in the same
// run, is an empty frame at the High preset: only the clear, the scale-up to the screen and the
// present.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/sandbox/SandboxTypes.h"
#include "bench/support/MedianReporter.h"
#include "bench/support/WindowedFrames.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/PlatformSystem.h"
#include "engine/platform/Screen.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/serial/JsonSceneSource.h"
#include "engine/serial/Registry.h"
#include "engine/serial/Resources.h"
#include "engine/setup/StandardSystems.h"

namespace {

std::string g_driver;
std::string g_renderer;

void RunScene(benchmark::State& state, const char* scene) {
  engine::Log::SetLevel(engine::LogLevel::Warning);
  engine::Resources::SetContentRoot(AXEL_ASSETS_DIR);
  axel::sandbox::RegisterSandboxTypes(engine::Registry::Default());
  engine::Engine engine({.fixedFrameTime = 1.0f / 60.0f, .seed = 1});
  engine::RenderSystem* render = bench::OpenWindow(engine, state, static_cast<int>(state.range(0)));
  if (render == nullptr) return;
  g_driver = engine.GetSystem<engine::PlatformSystem>()->Backend().VideoDriver();
  g_renderer = render->Device().DeviceName();
  engine.SetSceneSource(std::make_unique<engine::JsonSceneSource>());
  if (scene != nullptr) engine.LoadScene(scene);
  engine.RunFrames(10);
  for (auto _ : state) {
    engine.Frame();
  }
  const engine::RenderStats& stats = render->Stats();
  bench::CountFrames(state, stats);
  state.counters["scene_w"] = stats.sceneWidth;
  state.counters["scene_h"] = stats.sceneHeight;
  state.SetLabel(engine::QualitySettings::Current().name);
}

void BM_EmptyFrame(benchmark::State& state) {
  RunScene(state, nullptr);
}
void BM_SandboxFrame(benchmark::State& state) {
  RunScene(state, "Sandbox");
}
void BM_UISandboxFrame(benchmark::State& state) {
  RunScene(state, "UISandbox");
}

// Preset index: 0 Low (half-resolution scene, no MSAA), 1 Medium, 2 High (full, 4x MSAA).
BENCHMARK(BM_EmptyFrame)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SandboxFrame)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_UISandboxFrame)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// Whether $DISPLAY is served by an Xvfb process: its command line names the same display.
bool OnXvfb() {
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == '\0') return false;
  std::string wanted(display);
  if (const size_t dot = wanted.find('.', wanted.find(':')); dot != std::string::npos) {
    wanted.resize(dot);  // ":99.0" is screen 0 of ":99"
  }
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    std::ifstream file(entry.path() / "cmdline", std::ios::binary);
    std::vector<std::string> args;
    for (std::string arg; std::getline(file, arg, '\0');)
      args.push_back(arg);
    if (args.empty() || std::filesystem::path(args[0]).filename() != "Xvfb") continue;
    for (const std::string& arg : args) {
      if (arg == wanted) return true;
    }
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  bool anyDisplay = false;
  std::vector<char*> rest;
  for (int i = 0; i < argc; ++i) {
    if (std::string_view(argv[i]) == "--any-display") {
      anyDisplay = true;
    } else {
      rest.push_back(argv[i]);
    }
  }
  int count = static_cast<int>(rest.size());
  if (!anyDisplay && !OnXvfb()) {
    std::fprintf(stderr,
                 "axel_render_bench: not on an Xvfb display, so the figures would not compare "
                 "with the recorded ones; run it as xvfb-run -a -s \"-screen 0 1080x1920x24\" "
                 "axel_render_bench, or pass --any-display to measure this display anyway\n");
    return 2;
  }
  benchmark::Initialize(&count, rest.data());
  bench::MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("video driver: %s; renderer: %s\n", g_driver.empty() ? "none" : g_driver.c_str(),
              g_renderer.empty() ? "none" : g_renderer.c_str());
  benchmark::Shutdown();
}
