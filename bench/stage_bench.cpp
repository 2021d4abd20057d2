// One physics step inside the largest stage with a skater-sized body skating through it, the
// stage's own components live (obstacles set up, gems and first-run volumes listening). The
// largest of the shipped stages (by colliders) is used, in its player's lane; for headroom, a
// busier stage of the same make is built here too: 16 obstacles laid out by the layout rule,
// both lanes, start triggers, melons of 8 pieces on five of them, 12 gems per gap, boards, a
// finish line and end points (about 300 colliders and 40 bodies).
//
// The target is a median under 0.25 ms; the counters give the median, the 95th percentile,
// the median's share of that budget, and its ratio to the same step with the skater alone on
// the ice, measured in the same run. A second run bursts each melon the skater reaches, as the
// player's touch does, so that flying pieces are part of the measure.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/serial/Instantiate.h"
#include "engine/serial/Registry.h"
#include "engine/serial/Resources.h"
#include "engine/setup/EngineTypes.h"
#include "engine/setup/StandardSystems.h"
#include "game/activities/GemPickup.h"
#include "game/activities/LevelDatabase.h"
#include "game/activities/Melon.h"
#include "game/activities/Obstacle.h"
#include "game/activities/ObstacleLayout.h"
#include "game/activities/Stage.h"
#include "game/core/GameEvents.h"
#include "game/core/GameTypes.h"
#include "support/TimeEach.h"

namespace {

constexpr float kStep = 0.02f;
constexpr double kBudgetSeconds = 0.25e-3;
constexpr float kSkaterSpeed = 15.0f;

// Median seconds of one step, by benchmark, for the ratios printed at the end.
std::map<std::string, double>& Medians() {
  static std::map<std::string, double> medians;
  return medians;
}

engine::GameObject* Make(engine::Scene& scene, const std::string& name, engine::GameObject* parent,
                         glm::vec3 localPosition) {
  engine::GameObject* object = scene.CreateGameObject(name, parent);
  object->transform()->SetLocalPosition(localPosition);
  return object;
}

engine::BoxCollider* Box(engine::GameObject& object, glm::vec3 size, bool trigger) {
  auto* box = object.AddComponent<engine::BoxCollider>();
  box->size = size;
  box->isTrigger = trigger;
  return box;
}

// A lane's three models, one body collider each, and its start trigger.
void AddLane(engine::Scene& scene, engine::GameObject& obstacle, Obstacle& setup, float x,
             bool player) {
  engine::GameObject* group = Make(scene, player ? "Player" : "Partner", &obstacle, {x, 0, 0});
  for (const char* move : {"Spin", "Jump", "Crouch"}) {
    engine::GameObject* model = Make(scene, move, group, {0, 0.6f, 0});
    model->SetTag("Obstacle");
    Box(*model, {1.6f, 1.2f, 0.3f}, true);
  }
  engine::GameObject* start = Make(scene, "Start", &obstacle, {x, 1, -6});
  start->SetTag("ObstacleStart");
  (player ? setup.playerObstacles : setup.partnerObstacles).Reset(group->transform());
  (player ? setup.playerObstacleStart : setup.partnerObstacleStart)
      .Reset(Box(*start, {1.6f, 2, 4}, true));
}

engine::GameObject* BuildStage(engine::Scene& scene) {
  engine::GameObject* root = Make(scene, "Built Stage", nullptr, {});
  auto* stage = root->AddComponent<Stage>();
  Box(*Make(scene, "Ice", root, {0, -0.5f, 350}), {20, 1, 760}, false);
  for (const float side : {-8.0f, 8.0f})
    Box(*Make(scene, "Boards", root, {side, 0.5f, 350}), {0.3f, 1, 760}, false);

  engine::GameObject* holder = Make(scene, "Obstacles", root, {});
  auto* layout = holder->AddComponent<ObstacleLayout>();
  for (int i = 0; i < 16; ++i) {
    engine::GameObject* obstacle = Make(scene, "Obstacle", holder, {});
    auto* setup = obstacle->AddComponent<Obstacle>();
    setup->obstacleIndex = i % 3;
    setup->postCameraTarget = i % 4 == 0 ? 1 : -1;
    AddLane(scene, *obstacle, *setup, -1.5f, true);
    AddLane(scene, *obstacle, *setup, 1.5f, false);
    if (i % 3 == 1 && i < 15) {
      engine::GameObject* melon = Make(scene, "Melon", obstacle, {-1.5f, 1.4f, 0.4f});
      auto* burst = melon->AddComponent<Melon>();
      burst->force = 300.0f;
      burst->radius = 1.5f;
      for (int p = 0; p < 8; ++p) {
        // A 2 x 2 x 2 block of pieces, just apart.
        const auto at = [p](int bit) { return (p >> bit & 1) == 0 ? -0.11f : 0.11f; };
        engine::GameObject* piece = Make(scene, "Piece", melon, {at(0), at(1), at(2)});
        piece->AddComponent<engine::SphereCollider>()->radius = 0.1f;
        piece->AddComponent<engine::Rigidbody>()->isKinematic = true;
      }
    }
  }
  layout->ApplyLayout();

  for (int gap = 0; gap < 16; ++gap) {
    for (int g = 0; g < 12; ++g) {
      engine::GameObject* gem =
          Make(scene, "Gem", root,
               {-1.5f, 0.8f, 232.0f + 30.0f * static_cast<float>(gap) + static_cast<float>(g)});
      auto* trigger = gem->AddComponent<engine::SphereCollider>();
      trigger->radius = 0.4f;
      trigger->isTrigger = true;
      gem->AddComponent<GemPickup>();
    }
  }
  engine::GameObject* finish = Make(scene, "Finish", root, {0, 1, 740});
  finish->SetTag("Finish");
  Box(*finish, {16, 2, 0.5f}, true);
  stage->finishLine.Reset(finish->transform());
  for (int e = 0; e < 10; ++e) {
    engine::GameObject* end = Make(scene, "EndPoint", root, {0, 0, 760 + 8 * e});
    end->SetTag("EndPoint");
    Box(*end, {6, 1, 6}, true);
    stage->endPoints.emplace_back(end->transform());
  }
  return root;
}

size_t ColliderCount(const engine::GameObject& root) {
  return root.GetComponentsInChildren<engine::Collider>(true).size();
}

// The shipped stage template with the most colliders, or nothing while none ships.
Stage* LargestShippedStage(std::string& name) {
  Stage* largest = nullptr;
  size_t most = 0;
  for (const char* path : {"Levels/TrackLevels", "Levels/RinkLevels"}) {
    LevelDatabase* database = engine::Resources::Load<LevelDatabase>(path).Get();
    if (database == nullptr) continue;
    for (LevelDatabase::DynamicStage& item : database->DynamicStages()) {
      Stage* stage = item.Load();
      if (stage == nullptr) continue;
      if (const size_t count = ColliderCount(*stage->gameObject()); count > most) {
        most = count;
        largest = stage;
        name = item.path;
      }
    }
  }
  return largest;
}

enum class Ice { LargestShipped, BuiltDense, Bare };

struct SkatingScene {
  explicit SkatingScene(Ice ice) : engine({.fixedFrameTime = kStep, .seed = 3}) {
    // A built stage has no environment to apply, and says so each time one is made.
    engine::Log::SetLevel(engine::LogLevel::Error);
    engine::RegisterEngineTypes(engine::Registry::Default());
    RegisterGameTypes(engine::Registry::Default());
    engine::AddStandardSystems(engine, {.headless = true});
    engine::Resources::SetContentRoot(AXEL_ASSETS_DIR);
    GameEvents::Init();
    world = engine.GetSystem<engine::PhysicsWorld>();
    engine::Scene& scene = *engine.ActiveScene();
    float lane = -1.5f;
    if (ice == Ice::LargestShipped) {
      if (Stage* shipped = LargestShippedStage(name)) {
        stage = engine::Instantiate(*shipped->gameObject());
        if (Stage* live = stage->GetComponent<Stage>(); live && live->PlayerSpawn()) {
          lane = live->PlayerSpawn()->position().x;
        }
      }
    } else if (ice == Ice::BuiltDense) {
      name = "built";
      stage = BuildStage(scene);
    }
    if (stage == nullptr) Box(*Make(scene, "Ice", nullptr, {0, -0.5f, 350}), {20, 1, 760}, false);
    // Skates the whole length of what is there; tagged as the partner so that the gems stay.
    from = std::numeric_limits<float>::max();
    to = std::numeric_limits<float>::lowest();
    for (engine::Collider* collider : (stage != nullptr ? stage : scene.RootObjects().front())
                                          ->GetComponentsInChildren<engine::Collider>()) {
      from = std::min(from, collider->transform()->position().z);
      to = std::max(to, collider->transform()->position().z);
    }
    engine::GameObject* body = Make(scene, "Skater", nullptr, {lane, 0.9f, from});
    body->SetTag("Partner");
    auto* capsule = body->AddComponent<engine::CapsuleCollider>();
    capsule->radius = 0.3f;
    capsule->height = 1.8f;
    body->AddComponent<engine::Rigidbody>()->isKinematic = true;
    skater = body->transform();
    engine.RunFrames(2);  // first frames: obstacles set up, gems subscribe
    if (stage != nullptr) {
      for (Obstacle* obstacle : stage->GetComponentsInChildren<Obstacle>())
        obstacles.push_back(obstacle);
    }
  }
  ~SkatingScene() { GameEvents::Dispose(); }

  void Skate() {
    glm::vec3 at = skater->position();
    at.z += speed * kStep;
    if (at.z > to || at.z < from) {
      speed = -speed;
      at.z += 2 * speed * kStep;
    }
    skater->SetPosition(at);
  }
  // As the player does on touching an obstacle: the melons of each obstacle the skater
  // passes on its way up the track burst.
  void BurstPassedMelons(float fromZ, float toZ) {
    if (toZ <= fromZ) return;
    for (Obstacle* obstacle : obstacles) {
      const float z = obstacle->transform()->position().z;
      if (z > fromZ && z <= toZ) obstacle->ExplodeMelons();
    }
  }

  engine::Engine engine;
  engine::PhysicsWorld* world = nullptr;
  engine::GameObject* stage = nullptr;
  engine::Transform* skater = nullptr;
  std::vector<Obstacle*> obstacles;
  std::string name = "none";
  float from = 0.0f;
  float to = 0.0f;
  float speed = kSkaterSpeed;
};

void StepThrough(benchmark::State& state, const char* key, Ice ice, bool bursting) {
  SkatingScene scene(ice);
  if (ice == Ice::LargestShipped && scene.stage == nullptr) {
    state.SkipWithError("no stage ships yet");
    return;
  }
  float before = 0.0f;
  std::vector<double> seconds = bench::TimeEach(
      state,
      [&] {
        before = scene.skater->position().z;
        scene.Skate();
        if (bursting) scene.BurstPassedMelons(before, scene.skater->position().z);
      },
      [&] { scene.world->Step(kStep); });
  if (seconds.empty()) return;
  const double median = bench::Percentile(seconds, 0.5);
  Medians()[key] = median;
  state.counters["median_us"] = median * 1e6;
  state.counters["p95_us"] = bench::Percentile(seconds, 0.95) * 1e6;
  state.counters["share_of_0.25ms"] = median / kBudgetSeconds;
  state.counters["colliders"] = static_cast<double>(scene.world->ColliderCount());
  state.counters["bodies"] = static_cast<double>(scene.world->BodyCount());
  state.SetLabel(scene.name);
}

void BM_LargestStage(benchmark::State& state) {
  StepThrough(state, "Stage/Step", Ice::LargestShipped, false);
}
void BM_LargestStageMelonsBursting(benchmark::State& state) {
  StepThrough(state, "Stage/StepMelonsBursting", Ice::LargestShipped, true);
}
// Headroom: a stage twice as busy as the shipped ones, built from the same components.
void BM_BuiltDenseStage(benchmark::State& state) {
  StepThrough(state, "Stage/StepBuiltDense", Ice::BuiltDense, false);
}
void BM_BuiltDenseStageMelonsBursting(benchmark::State& state) {
  StepThrough(state, "Stage/StepBuiltDenseMelonsBursting", Ice::BuiltDense, true);
}
// The reference: the same skater on bare ice.
void BM_SkaterAlone(benchmark::State& state) {
  StepThrough(state, "Stage/SkaterAlone", Ice::Bare, false);
}
BENCHMARK(BM_LargestStage)->Name("Stage/Step")->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LargestStageMelonsBursting)
    ->Name("Stage/StepMelonsBursting")
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuiltDenseStage)
    ->Name("Stage/StepBuiltDense")
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuiltDenseStageMelonsBursting)
    ->Name("Stage/StepBuiltDenseMelonsBursting")
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SkaterAlone)
    ->Name("Stage/SkaterAlone")
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  const double alone = Medians()["Stage/SkaterAlone"];
  for (const char* name : {"Stage/Step", "Stage/StepMelonsBursting", "Stage/StepBuiltDense",
                           "Stage/StepBuiltDenseMelonsBursting"}) {
    const double step = Medians()[name];
    if (step > 0.0 && alone > 0.0) {
      std::printf("%s: median %.1f us, %.2f of the 0.25 ms budget, %.1f x the skater alone\n", name,
                  step * 1e6, step / kBudgetSeconds, step / alone);
    }
  }
  benchmark::Shutdown();
  return 0;
}
