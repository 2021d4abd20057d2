// The frame loop's own cost: what a scene pays per frame before any game work is done.
#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"

namespace {

class Idle : public engine::Component {};

class EmptyUpdate : public engine::Component {
 public:
  void OnUpdate() override { benchmark::DoNotOptimize(this); }
};

template <typename T>
void BM_FrameWith1000Components(benchmark::State& state) {
  engine::Engine engine({.fixedFrameTime = 1.0f / 60.0f});
  engine::Scene& scene = *engine.ActiveScene();
  for (int i = 0; i < 1000; ++i)
    scene.CreateGameObject("Object")->AddComponent<T>();
  engine.Frame();
  for (auto _ : state)
    engine.Frame();
}

// Components without per-frame hooks must cost nothing per frame.
BENCHMARK(BM_FrameWith1000Components<Idle>)->Name("Frame/1000IdleComponents");
BENCHMARK(BM_FrameWith1000Components<EmptyUpdate>)->Name("Frame/1000EmptyOnUpdate");

void BM_EmptyFrame(benchmark::State& state) {
  engine::Engine engine({.fixedFrameTime = 1.0f / 60.0f});
  for (auto _ : state)
    engine.Frame();
}
BENCHMARK(BM_EmptyFrame)->Name("Frame/Empty");

}  // namespace

BENCHMARK_MAIN();
