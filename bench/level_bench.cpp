// The game scene with a level in it, headless.
//
// Level/LoadGameScene: building the game scene and running its first frame, which prepares a
// track level: the stage, the player and the partner spawned, the screens set up (goal 20 ms).
// Its reference is the same load of the scene's own objects with no level chosen.
//
// Level/TrackFrame: one frame of a running track level with both skaters, the stage's triggers,
// the screens and the camera (goal 0.25 ms); its reference is one frame of the same scene with
// the level prepared and not yet started, the skaters standing. The skaters run the level from
// its start; when the player reaches the finish a fresh scene is loaded, untimed.
#include <benchmark/benchmark.h>

#include "bench/support/GameContent.h"

#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "app/sandbox/SandboxTypes.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/serial/JsonSceneSource.h"
#include "engine/serial/Registry.h"
#include "engine/serial/Resources.h"
#include "engine/setup/StandardSystems.h"
#include "engine/store/Store.h"
#include "game/core/GameEvents.h"
#include "game/core/GameTypes.h"
#include "game/skaters/Player.h"
#include "support/TimeEach.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr double kLoadGoal = 20e-3;
constexpr double kFrameGoal = 0.25e-3;

std::map<std::string, double>& Medians() {
  static std::map<std::string, double> medians;
  return medians;
}

class GameScene {
 public:
  // levelsCompleted -1 leaves the level selection without an entry, so no level is prepared.
  explicit GameScene(int levelsCompleted) : engine(engine::EngineOptions{kFrame, 7}) {
    bench::UseGameContent();
    engine::AddStandardSystems(engine, {.headless = true});
    engine.SetSceneSource(std::make_unique<engine::JsonSceneSource>());
    levels = levelsCompleted;
  }
  ~GameScene() { GameEvents::Dispose(); }

  // The scene built and switched to, and its first frame run.
  void Load() {
    engine.GetStore().SetInt("LevelsCleared", levels);
    engine.GetStore().SetInt("TrackLevelIndex", 2);
    std::unique_ptr<engine::Scene> built = engine.GetSceneSource()->BuildScene("Game");
    scene = &engine.SetActiveScene(std::move(built));
    engine.Frame();
  }
  void Start() {
    GameEvents::Publish(GameEvents::ActivityStart{});
    engine.Frame();
  }
  bool Finished() const {
    const Player* player = scene->FindObjectOfType<Player>();
    return player == nullptr || player->stageComplete;
  }

  engine::Engine engine;
  engine::Scene* scene = nullptr;
  int levels = 0;
};

void Report(benchmark::State& state, const char* key, std::vector<double>& seconds, double goal) {
  if (seconds.empty()) return;
  const double median = bench::Percentile(seconds, 0.5);
  Medians()[key] = median;
  state.counters["median_us"] = median * 1e6;
  state.counters["p95_us"] = bench::Percentile(seconds, 0.95) * 1e6;
  state.counters["share_of_goal"] = median / goal;
}

void Load(benchmark::State& state, const char* key, int levels) {
  GameScene game(levels);
  std::vector<double> seconds = bench::TimeEach(
      state, [] {}, [&] { game.Load(); });
  Report(state, key, seconds, kLoadGoal);
}

void BM_LoadGameScene(benchmark::State& state) {
  Load(state, "Level/LoadGameScene", 3);
}

void BM_LoadSceneWithoutLevel(benchmark::State& state) {
  GameScene game(3);
  // The same objects without their activities: the level selection finds nothing to play.
  std::vector<double> seconds = bench::TimeEach(
      state, [] {},
      [&] {
        std::unique_ptr<engine::Scene> built =
            game.engine.GetSceneSource()->BuildScene("UISandbox");
        game.scene = &game.engine.SetActiveScene(std::move(built));
        game.engine.Frame();
      });
  Report(state, "Level/LoadCanvasScene", seconds, kLoadGoal);
}

void Frames(benchmark::State& state, const char* key, bool running) {
  GameScene game(3);
  game.Load();
  if (running) game.Start();
  std::vector<double> seconds = bench::TimeEach(
      state,
      [&] {
        if (running && game.Finished()) {
          game.Load();
          game.Start();
        }
      },
      [&] { game.engine.Frame(); });
  Report(state, key, seconds, kFrameGoal);
}

void BM_TrackFrame(benchmark::State& state) {
  Frames(state, "Level/TrackFrame", true);
}
void BM_PreparedFrame(benchmark::State& state) {
  Frames(state, "Level/PreparedFrame", false);
}

struct Registered {
  const char* name;
  void (*run)(benchmark::State&);
  benchmark::TimeUnit unit;
};
constexpr Registered kBenchmarks[] = {
    {"Level/LoadGameScene", BM_LoadGameScene, benchmark::kMillisecond},
    {"Level/LoadCanvasScene", BM_LoadSceneWithoutLevel, benchmark::kMillisecond},
    {"Level/TrackFrame", BM_TrackFrame, benchmark::kMicrosecond},
    {"Level/PreparedFrame", BM_PreparedFrame, benchmark::kMicrosecond},
};

}  // namespace

int main(int argc, char** argv) {
  for (const Registered& each : kBenchmarks)
    benchmark::RegisterBenchmark(each.name, each.run)->UseManualTime()->Unit(each.unit);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  auto& m = Medians();
  if (m["Level/LoadGameScene"] > 0.0) {
    std::printf(
        "Level/LoadGameScene: median %.2f ms, %.2f of the 20 ms goal, %.1f x the canvas "
        "scene's load\n",
        m["Level/LoadGameScene"] * 1e3, m["Level/LoadGameScene"] / kLoadGoal,
        m["Level/LoadCanvasScene"] > 0.0 ? m["Level/LoadGameScene"] / m["Level/LoadCanvasScene"]
                                         : 0.0);
  }
  if (m["Level/TrackFrame"] > 0.0) {
    std::printf(
        "Level/TrackFrame: median %.1f us, %.2f of the 0.25 ms goal, %.1f x a frame of "
        "the prepared level\n",
        m["Level/TrackFrame"] * 1e6, m["Level/TrackFrame"] / kFrameGoal,
        m["Level/PreparedFrame"] > 0.0 ? m["Level/TrackFrame"] / m["Level/PreparedFrame"] : 0.0);
  }
  benchmark::Shutdown();
  return 0;
}
