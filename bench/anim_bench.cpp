// One animator update for a 20-bone rig (a clip with keyed rotations on every bone and a
// bobbing root), as the median of repeated runs in ns per update, next to what the same number
// of bones cost when done by hand: 20 plain slerps into an array, and 20 slerps written to the
// bones' transforms. A cross-fade and a 1D blend sample two clips, so they are shown too. The
// allocation counter must read 0: an update allocates nothing.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "bench/support/MedianReporter.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"

namespace {
std::atomic<long> g_allocations{0};
}  // namespace

// Out of line, so that the compiler does not pair the inlined malloc and free itself.
[[gnu::noinline]] void* operator new(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* memory) noexcept {
  std::free(memory);
}
[[gnu::noinline]] void operator delete(void* memory, std::size_t) noexcept {
  std::free(memory);
}

namespace {

constexpr int kBones = 20;
constexpr int kKeys = 8;
constexpr float kLength = 1.0f;
constexpr float kFrame = 1.0f / 60.0f;

glm::quat KeyRotation(int bone, int key, float phase) {
  const float angle = 0.3f * std::sin(6.2831853f * (static_cast<float>(key) / kKeys + phase) +
                                      static_cast<float>(bone));
  return glm::angleAxis(angle, glm::normalize(glm::vec3(1.0f, 0.5f * bone, 0.25f)));
}

// A spine of ten bones with two five-bone arms off its top, like a skater's upper body.
struct Rig {
  explicit Rig(engine::Scene& scene) {
    root = scene.CreateGameObject("Skater");
    engine::GameObject* parent = root;
    std::string path;
    for (int i = 0; i < kBones; ++i) {
      if (i == 10 || i == 15) {
        parent = scene.Find("Skater/" + paths[9]);
        path = paths[9];
      }
      const std::string name = "Bone" + std::to_string(i);
      parent = scene.CreateGameObject(name, parent);
      parent->transform()->SetLocalPosition({0.0f, 0.1f, 0.0f});
      path = path.empty() ? name : path + "/" + name;
      paths.push_back(path);
      bones.push_back(parent->transform());
    }
  }
  engine::GameObject* root = nullptr;
  std::vector<std::string> paths;
  std::vector<engine::Transform*> bones;
};

std::unique_ptr<engine::AnimationClip> MakeClip(const Rig& rig, const char* name, float phase) {
  auto clip = std::make_unique<engine::AnimationClip>(name);
  clip->SetLength(kLength);
  for (int b = 0; b < kBones; ++b) {
    for (int k = 0; k <= kKeys; ++k) {
      clip->AddRotationKey(rig.paths[static_cast<size_t>(b)], kLength * k / kKeys,
                           KeyRotation(b, k % kKeys, phase));
    }
  }
  for (int k = 0; k <= kKeys; ++k) {
    clip->AddPositionKey(rig.paths[0], kLength * k / kKeys,
                         {0.0f, 1.0f + 0.05f * std::sin(0.785f * k + phase), 0.0f});
  }
  return clip;
}

enum class Setup { SingleClip, CrossFade, Blend };

void AnimatorUpdate(benchmark::State& state, Setup setup) {
  engine::Engine engine({.fixedFrameTime = kFrame});
  engine.AddSystem(std::make_unique<engine::AnimationSystem>(), engine::SystemOrder::kAnimation);
  Rig rig(*engine.ActiveScene());
  auto skate = MakeClip(rig, "Skate", 0.0f);
  auto low = MakeClip(rig, "Low", 0.4f);
  engine::AnimatorController controller("Skater");
  controller.AddParameter("Go", engine::AnimatorParameterType::Trigger);
  controller.AddParameter("RunLowBlend", engine::AnimatorParameterType::Float, 0.5f);
  controller.AddState("Skate", skate.get());
  controller.AddState("Low", low.get());
  controller.AddBlendState("Blend", "RunLowBlend", {{skate.get(), 0.0f}, {low.get(), 1.0f}});
  // Long enough to stay in the fade for the whole measurement.
  controller.AddTransition(
      "Skate", "Low",
      {.conditions = {{engine::AnimatorConditionMode::If, "Go"}}, .duration = 1.0e7f});
  auto* animator = rig.root->AddComponent<engine::Animator>();
  animator->SetController(&controller);
  if (setup == Setup::CrossFade) animator->SetTrigger("Go");
  if (setup == Setup::Blend) animator->Play("Blend");
  animator->Update(kFrame);  // binds the bones
  const long before = g_allocations.load();
  for (auto _ : state)
    animator->Update(kFrame);
  state.counters["allocations_per_update"] = benchmark::Counter(
      static_cast<double>(g_allocations.load() - before) / static_cast<double>(state.iterations()));
  benchmark::DoNotOptimize(rig.bones[kBones - 1]->localRotation());
}

// The floor: the slerps alone, from fixed key pairs into an array.
void PlainSlerps(benchmark::State& state) {
  std::vector<glm::quat> from, to, out(kBones);
  for (int b = 0; b < kBones; ++b) {
    from.push_back(KeyRotation(b, 0, 0.0f));
    to.push_back(KeyRotation(b, 1, 0.0f));
  }
  float t = 0.0f;
  for (auto _ : state) {
    t = t >= 1.0f ? 0.0f : t + 0.01f;
    for (int b = 0; b < kBones; ++b) {
      const auto i = static_cast<size_t>(b);
      out[i] = glm::slerp(from[i], to[i], t);
    }
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
}

// The same slerps written to the rig's transforms, as any pose must be.
void HandWrittenPose(benchmark::State& state) {
  engine::Engine engine({.fixedFrameTime = kFrame});
  Rig rig(*engine.ActiveScene());
  std::vector<glm::quat> from, to;
  for (int b = 0; b < kBones; ++b) {
    from.push_back(KeyRotation(b, 0, 0.0f));
    to.push_back(KeyRotation(b, 1, 0.0f));
  }
  float t = 0.0f;
  for (auto _ : state) {
    t = t >= 1.0f ? 0.0f : t + 0.01f;
    for (int b = 0; b < kBones; ++b) {
      const auto i = static_cast<size_t>(b);
      rig.bones[i]->SetLocalRotation(glm::slerp(from[i], to[i], t));
    }
    benchmark::ClobberMemory();
  }
}

BENCHMARK_CAPTURE(AnimatorUpdate, SingleClip, Setup::SingleClip)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(AnimatorUpdate, CrossFade, Setup::CrossFade)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(AnimatorUpdate, Blend, Setup::Blend)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(PlainSlerps)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(HandWrittenPose)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  bench::MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double slerps = reporter.medians["PlainSlerps"];
  const double pose = reporter.medians["HandWrittenPose"];
  for (const char* setup : {"SingleClip", "CrossFade", "Blend"}) {
    const double update = reporter.medians[std::string("AnimatorUpdate/") + setup];
    if (update <= 0.0 || slerps <= 0.0 || pose <= 0.0) continue;
    std::printf(
        "%s: median %.0f ns per %d-bone update; / %d plain slerps (%.0f ns) = %.2f; "
        "/ hand-written pose (%.0f ns) = %.2f\n",
        setup, update, kBones, kBones, slerps, update / slerps, pose, update / pose);
  }
  benchmark::Shutdown();
}
