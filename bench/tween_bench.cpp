// One frame's advance of 1000 running tweens (moves, heights, scales and getter/setter floats),
// reported per tween as the median of repeated runs, next to the least the same work can cost:
// a hand-written loop that eases and writes 1000 positions.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/MedianReporter.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenSystem.h"
#include "engine/tween/Tweens.h"

namespace {

// A multiple of four keeps the four tween kinds below at 250 each and makes values hold exactly
// one float for each getter/setter tween.
constexpr int kTweens = 1000;
// Long enough that no tween finishes while measured.
constexpr float kDuration = 1.0e7f;

// Calls the system's OnAdvance directly inside the timed loop, so the rest of the engine's frame
// stays out of the figure.
void AdvanceTweens(benchmark::State& state) {
  engine::Engine engine({.fixedFrameTime = 0.02f});
  auto& system = engine.AddSystem(std::make_unique<engine::tween::TweenSystem>(),
                                  engine::tween::TweenSystem::kOrder);
  // Sized once and never grown, because the lambdas below keep raw pointers to its elements. The
  // last one, i = 999, uses index 249 of 250.
  std::vector<float> values(kTweens / 4, 0.0f);
  for (int i = 0; i < kTweens; ++i) {
    engine::Transform& t = *engine.ActiveScene()->CreateGameObject("Tweened")->transform();
    switch (i % 4) {
      case 0:
        engine::tween::Move(t, glm::vec3(10.0f), kDuration);
        break;
      case 1:
        engine::tween::MoveY(t, 5.0f, kDuration);
        break;
      case 2:
        engine::tween::Scale(t, 2.0f, kDuration);
        break;
      default: {
        float* value = &values[static_cast<size_t>(i / 4)];
        engine::tween::To([value] { return *value; }, [value](float v) { *value = v; }, 1.0f,
                          kDuration);
      }
    }
  }
  engine.Frame();  // the tweens take their start values
  for (auto _ : state)
    system.OnAdvance();
  // The rate is 1000 tweens times the iterations over the time, and inverting it gives time per
  // tween: an iteration of 20 us shows as 20 ns.
  state.counters["per_tween"] = benchmark::Counter(
      kTweens, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void HandWrittenLoop(benchmark::State& state) {
  engine::Engine engine({.fixedFrameTime = 0.02f});
  std::vector<engine::Transform*> transforms;
  for (int i = 0; i < kTweens; ++i) {
    transforms.push_back(engine.ActiveScene()->CreateGameObject("Tweened")->transform());
  }
  std::vector<glm::vec3> from(kTweens, glm::vec3(0.0f));
  float elapsed = 0.0f;
  for (auto _ : state) {
    elapsed += 0.02f;
    // The ease is u * (2 - u), so halfway through, 0.5 becomes 0.75.
    const float u = elapsed / kDuration;
    const float eased = u * (2.0f - u);
    for (int i = 0; i < kTweens; ++i) {
      const auto index = static_cast<size_t>(i);
      transforms[index]->SetPosition(from[index] + (glm::vec3(10.0f) - from[index]) * eased);
    }
  }
  state.counters["per_tween"] = benchmark::Counter(
      kTweens, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The repetitions are what produce the "median" aggregate that MedianReporter picks up; single
// runs would leave its map empty.
BENCHMARK(AdvanceTweens)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(HandWrittenLoop)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  bench::MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // Indexing the map yields 0 for a benchmark that was filtered out, and the check below then
  // prints nothing. Times are in nanoseconds, the library's default unit, for all 1000 objects.
  const double tweens = reporter.medians["AdvanceTweens"];
  const double loop = reporter.medians["HandWrittenLoop"];
  if (tweens > 0.0 && loop > 0.0) {
    std::printf("median per tween: %.1f ns; tweens / hand-written loop = %.2f\n", tweens / kTweens,
                tweens / loop);
  }
  benchmark::Shutdown();
}
