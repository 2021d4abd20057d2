// The frame a collection menu opens in, in a 1080x1920 window at the Low preset: the menu's grid
// of every skin and the live preview of the chosen one come up in that frame (goal 8 ms).
//
// Two openings are timed. The first in a scene is what a player meets (every level is a fresh
// scene, so it builds the grid and the preview model); a reopening in the same scene reuses
// both. Each is split into the menu's own work when it is asked to open (show_ms), the rest of
// the frame's updates and layout (update_ms) and the drawing with the buffer swap (draw_ms);
// cpu_ms is the processor time of all the process's threads in the frame (the rasteriser's
// too), main_ms the main thread's. On a busy machine cpu_ms moves far less than wall time.
//
// References measured in the same run: a frame of the home screen the menu opens over, and a
// frame of the menu itself open and still, which is what the opening adds to. Under Xvfb this
// is Mesa's software rasteriser, so a frame costs about what it draws.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/GameContent.h"
#include "bench/support/TimeEach.h"
#include "bench/support/WindowedFrames.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/serial/JsonSceneSource.h"
#include "engine/serial/Resources.h"
#include "engine/store/Store.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextureAtlas.h"
#include "game/core/GameEvents.h"
#include "game/ui/collections/SkinsViewController.h"
#include "game/ui/collections/TricksViewController.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kLowPreset = 1;
constexpr double kGoal = 8e-3;
constexpr int kRevealFrames = 60;  // the menu buttons' first reveal and the first draws
constexpr int kSettleFrames = 20;  // the menu's closing and the home screen's return

std::map<std::string, double>& Medians() {
  static std::map<std::string, double> medians;
  return medians;
}
// The median processor time of the same frames, every thread's.
std::map<std::string, double>& Work() {
  static std::map<std::string, double> work;
  return work;
}

// Notes when the frame reaches its drawing and when the drawing (with the swap) is over.
class DrawClock final : public engine::EngineSystem {
 public:
  explicit DrawClock(Clock::time_point& mark) : mark_(mark) {}
  void OnRender() override { mark_ = Clock::now(); }

 private:
  Clock::time_point& mark_;
};

// The game scene of a player with every menu button, at home, in a window.
class Home {
 public:
  explicit Home(benchmark::State& state) : engine({.fixedFrameTime = kFrame, .seed = 1}) {
    bench::UseGameContent();
    if (bench::OpenWindow(engine, state, kLowPreset) == nullptr) return;
    engine.AddSystem(std::make_unique<DrawClock>(drawStart), engine::SystemOrder::kRender - 1);
    engine.AddSystem(std::make_unique<DrawClock>(drawEnd), engine::SystemOrder::kRender + 1);
    engine.SetSceneSource(std::make_unique<engine::JsonSceneSource>());
    engine.GetStore().SetInt("LevelsCleared", 5);
    Load();
    ready = true;
  }
  ~Home() {
    GameEvents::Dispose();
    engine::Resources::UnloadAll();
    // The sprites loaded afresh by the next benchmark would otherwise fill the atlas beside
    // the ones unloaded here, which a player's single run never does.
    engine::ui::TextureAtlas::Sprites().Clear();
  }

  void Load() {
    engine.SetActiveScene(engine.GetSceneSource()->BuildScene("Game"));
    engine.RunFrames(kRevealFrames);
  }
  engine::Scene& Scene() { return *engine.ActiveScene(); }

  // One frame, its parts kept for the report.
  void Frame(const std::function<void()>& before = {}) {
    const double cpuStart = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
    const double mainStart = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    const Clock::time_point start = Clock::now();
    if (before) before();
    const Clock::time_point shown = Clock::now();
    engine.Frame();
    show.push_back(Seconds(shown - start));
    update.push_back(Seconds(drawStart - shown));
    draw.push_back(Seconds(drawEnd - drawStart));
    cpu.push_back(CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpuStart);
    main.push_back(CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - mainStart);
  }

  engine::Engine engine;
  bool ready = false;
  Clock::time_point drawStart, drawEnd;
  std::vector<double> show, update, draw, cpu, main;

 private:
  static double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }
  // The process's (every thread's, the rasteriser's included: what the frame asks of the
  // machine, which other programs running beside it change less than its wall-clock time) or
  // the main thread's alone.
  static double CpuSeconds(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
  }
};

void Report(benchmark::State& state, const std::string& key, Home& home,
            std::vector<double> seconds) {
  const double median = bench::Percentile(seconds, 0.5);
  Medians()[key] = median;
  state.counters["median_ms"] = median * 1e3;
  state.counters["show_ms"] = bench::Percentile(home.show, 0.5) * 1e3;
  state.counters["update_ms"] = bench::Percentile(home.update, 0.5) * 1e3;
  state.counters["draw_ms"] = bench::Percentile(home.draw, 0.5) * 1e3;
  Work()[key] = bench::Percentile(home.cpu, 0.5);
  state.counters["cpu_ms"] = Work()[key] * 1e3;
  state.counters["main_ms"] = bench::Percentile(home.main, 0.5) * 1e3;
}

void BM_HomeFrame(benchmark::State& state) {
  Home home(state);
  if (!home.ready) return;
  Report(state, "home", home,
         bench::TimeEach(
             state, [] {}, [&] { home.Frame(); }));
}

struct Menu {
  const char* name;
  std::function<void(Home&)> open;
  // The menu's own back button, when it is open.
  std::function<void(Home&)> close;
};

// Opened by its button on the home screen, as a player opens it.
template <typename Controller>
Menu OpenedFromHome(const char* name, const char* button) {
  return {name,
          [button](Home& home) {
            home.Scene().Find(button)->GetComponent<engine::ui::Button>()->Press();
          },
          [](Home& home) {
            auto* menu = home.Scene().FindObjectOfType<Controller>(true);
            if (menu->View()->gameObject()->ActiveSelf()) menu->View()->BackBtn()->Press();
          }};
}

const Menu kSkins = OpenedFromHome<SkinsViewController>("skins", "Canvas/Home/Skins");
const Menu kTricks = OpenedFromHome<TricksViewController>("tricks", "Canvas/Home/Tricks");

// The menu open and still: every frame after the opening one.
void MenuFrame(benchmark::State& state, const Menu& menu) {
  Home home(state);
  if (!home.ready) return;
  menu.open(home);
  home.engine.RunFrames(kSettleFrames);
  Report(state, std::string(menu.name) + "/frame", home,
         bench::TimeEach(
             state, [] {}, [&] { home.Frame(); }));
}

// Opened and closed again in the same scene.
void Reopening(benchmark::State& state, const Menu& menu) {
  Home home(state);
  if (!home.ready) return;
  menu.open(home);
  home.engine.RunFrames(kSettleFrames);
  Report(state, std::string(menu.name) + "/reopen", home,
         bench::TimeEach(
             state,
             [&] {
               menu.close(home);
               home.engine.RunFrames(kSettleFrames);
             },
             [&] { home.Frame([&] { menu.open(home); }); }));
}

// Opened for the first time in a freshly loaded game scene, as after every level.
void FirstOpening(benchmark::State& state, const Menu& menu) {
  Home home(state);
  if (!home.ready) return;
  Report(state, std::string(menu.name) + "/first", home,
         bench::TimeEach(
             state, [&] { home.Load(); }, [&] { home.Frame([&] { menu.open(home); }); }));
}

void Register(const char* name, void (*run)(benchmark::State&, const Menu&), const Menu& menu,
              int iterations) {
  benchmark::RegisterBenchmark(name, [run, &menu](benchmark::State& s) { run(s, menu); })
      ->Iterations(iterations)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::RegisterBenchmark("Menu/HomeFrame", BM_HomeFrame)
      ->Iterations(60)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
  Register("Menu/SkinsFrame", MenuFrame, kSkins, 60);
  Register("Menu/OpenSkinsFirst", FirstOpening, kSkins, 20);
  Register("Menu/OpenSkinsAgain", Reopening, kSkins, 30);
  Register("Menu/TricksFrame", MenuFrame, kTricks, 60);
  Register("Menu/OpenTricksFirst", FirstOpening, kTricks, 20);
  Register("Menu/OpenTricksAgain", Reopening, kTricks, 30);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  auto& m = Medians();
  const double home = m["home"];
  for (const char* name : {"skins", "tricks"}) {
    const double still = m[std::string(name) + "/frame"];
    if (still <= 0.0 || home <= 0.0) continue;
    std::printf(
        "the %s menu, open and still: %.2f ms a frame, %.2f x a home frame (%.2f x its work)\n",
        name, still * 1e3, still / home, Work()[std::string(name) + "/frame"] / Work()["home"]);
    for (const auto& [key, words] :
         {std::pair{"first", "first in a scene"}, std::pair{"reopen", "again in the same scene"}}) {
      const double median = m[std::string(name) + "/" + key];
      if (median <= 0.0) continue;
      std::printf(
          "  opened %s: median %.2f ms, %.2f of the 8 ms goal, %+.2f ms over its still frame "
          "(%.2f x a home frame's work)\n",
          words, median * 1e3, median / kGoal, (median - still) * 1e3,
          Work()[std::string(name) + "/" + key] / Work()["home"]);
    }
  }
  benchmark::Shutdown();
  return 0;
}
