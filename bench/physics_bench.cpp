// One physics step of a busy stage: 300 static triggers (obstacle gates, flat and thin), two
// kinematic skaters moved by their transforms through them, and 40 pieces of debris on the ice.
// A step must stay well inside a frame: the counters give its median and its share of a 16.7 ms
// frame (the target is under 0.10), next to an empty engine frame measured in the same run.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "support/TimeEach.h"

namespace {

constexpr float kStep = 0.02f;
constexpr float kFrameBudget = 1.0f / 60.0f;
constexpr float kTrackLength = 300.0f;

struct Stage {
  Stage() : engine({.fixedFrameTime = kStep, .seed = 3}) {
    world =
        &engine.AddSystem(std::make_unique<engine::PhysicsWorld>(), engine::SystemOrder::kPhysics);
    engine::Scene& scene = *engine.ActiveScene();
    auto* floor = scene.CreateGameObject("Ice");
    floor->transform()->SetPosition({0.0f, -0.5f, kTrackLength * 0.5f});
    floor->AddComponent<engine::BoxCollider>()->size = {40.0f, 1.0f, kTrackLength + 40.0f};

    for (int i = 0; i < 300; ++i) {
      auto* gate = scene.CreateGameObject("Gate");
      gate->transform()->SetPosition(
          {static_cast<float>(i % 3 - 1) * 2.0f, 1.0f, static_cast<float>(i) * 1.0f});
      auto* box = gate->AddComponent<engine::BoxCollider>();
      box->isTrigger = true;
      box->size = {3.0f, 2.0f, i % 2 == 0 ? 0.0f : 0.1f};
    }
    for (const float speed : {20.0f, 60.0f}) {
      auto* skater = scene.CreateGameObject("Skater");
      skater->transform()->SetPosition({0.0f, 1.0f, 0.0f});
      skater->AddComponent<engine::CapsuleCollider>()->radius = 0.3f;
      skater->AddComponent<engine::Rigidbody>()->isKinematic = true;
      skaters.push_back({skater->transform(), speed});
    }
    for (int i = 0; i < 40; ++i) {
      auto* piece = scene.CreateGameObject("Debris");
      piece->transform()->SetPosition(
          {static_cast<float>(i % 8) * 0.6f - 2.0f, 0.15f, 20.0f + static_cast<float>(i / 8)});
      piece->AddComponent<engine::BoxCollider>()->size = glm::vec3(0.3f);
      debris.push_back(piece->AddComponent<engine::Rigidbody>());
    }
    world->Step(kStep);
  }

  // Skaters go back and forth along the track, as a level's run and its retries would.
  void MoveSkaters() {
    for (Skater& skater : skaters) {
      glm::vec3 at = skater.transform->position();
      at.z += skater.speed * kStep;
      if (at.z > kTrackLength || at.z < 0.0f) {
        skater.speed = -skater.speed;
        at.z += 2 * skater.speed * kStep;
      }
      skater.transform->SetPosition(at);
    }
  }

  void Explode() {
    for (engine::Rigidbody* piece : debris)
      piece->AddExplosionForce(400.0f, {0.0f, -1.0f, 22.0f}, 8.0f);
  }

  struct Skater {
    engine::Transform* transform;
    float speed;
  };
  engine::Engine engine;
  engine::PhysicsWorld* world = nullptr;
  std::vector<Skater> skaters;
  std::vector<engine::Rigidbody*> debris;
};

// Reports the median of each call of timed alone (prepare runs first, untimed) and its share of
// a frame.
template <typename Prepare, typename Timed>
void TimeEach(benchmark::State& state, Prepare&& prepare, Timed&& timed) {
  std::vector<double> seconds = bench::TimeEach(state, prepare, timed);
  if (seconds.empty()) return;
  const double median = bench::Percentile(seconds, 0.5);
  state.counters["median_us"] = median * 1e6;
  state.counters["share_of_16.7ms_frame"] = median / kFrameBudget;
}

// explodeEvery > 0 keeps the debris flying; 0 lets it come to rest and sleep.
void PhysicsStep(benchmark::State& state, int explodeEvery) {
  Stage stage;
  int count = 0;
  // Moving the skaters is the frame's work before the step, not the step's.
  TimeEach(
      state,
      [&] {
        stage.MoveSkaters();
        if (explodeEvery > 0 && count++ % explodeEvery == 0) stage.Explode();
      },
      [&] { stage.world->Step(kStep); });
  state.counters["contacts"] = static_cast<double>(stage.world->ContactCount());
}

void BM_StepDebrisFlying(benchmark::State& state) {
  PhysicsStep(state, 100);
}
void BM_StepDebrisResting(benchmark::State& state) {
  PhysicsStep(state, 0);
}
BENCHMARK(BM_StepDebrisFlying)
    ->Name("Physics/Step/DebrisFlying")
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StepDebrisResting)
    ->Name("Physics/Step/DebrisResting")
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// The reference: an engine frame with nothing in it, on the same machine in the same run.
void BM_EmptyFrame(benchmark::State& state) {
  engine::Engine engine({.fixedFrameTime = kStep});
  TimeEach(
      state, [] {}, [&] { engine.Frame(); });
}
BENCHMARK(BM_EmptyFrame)->Name("Frame/Empty")->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
