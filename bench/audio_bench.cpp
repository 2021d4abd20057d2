// The mixer's cost for one 10 ms block with 32 voices sounding (looped, each at its own pitch
// and pan, half on each bus), next to a plain copy of a block of the same size: the least any
// output stage costs. The share of a core is the block's time over its 10 ms of sound.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <vector>

#include "bench/support/MedianReporter.h"
#include "engine/audio/Mixer.h"

namespace {

constexpr int kRate = 48000;
constexpr int kBlockFrames = kRate / 100;
constexpr int kVoices = 32;

std::vector<float> Tone(float hz) {
  std::vector<float> samples(kRate);
  for (size_t i = 0; i < samples.size(); ++i)
    samples[i] =
        0.1f * std::sin(2.0f * std::numbers::pi_v<float> * hz * static_cast<float>(i) / kRate);
  return samples;
}

void MixBlock(benchmark::State& state) {
  const std::vector<float> tone = Tone(440.0f);
  engine::Mixer mixer(kRate);
  for (int i = 0; i < kVoices; ++i) {
    engine::VoiceSettings settings;
    settings.gain = 0.5f;
    settings.pan = -1.0f + 2.0f * static_cast<float>(i) / kVoices;
    settings.pitch = 0.75f + 0.5f * static_cast<float>(i) / kVoices;
    settings.loop = true;
    settings.bus = i % 2 == 0 ? engine::AudioBus::Effects : engine::AudioBus::Music;
    mixer.Play({tone.data(), static_cast<uint32_t>(tone.size())}, settings);
  }
  std::vector<float> out(2 * kBlockFrames);
  for (auto _ : state) {
    mixer.Mix(out.data(), kBlockFrames);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
}

void CopyBlock(benchmark::State& state) {
  const std::vector<float> in = Tone(440.0f);
  std::vector<float> out(2 * kBlockFrames);
  for (auto _ : state) {
    std::memcpy(out.data(), in.data(), out.size() * sizeof(float));
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
}

BENCHMARK(MixBlock)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(CopyBlock)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  bench::MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double mix = reporter.medians["MixBlock"];
  const double copy = reporter.medians["CopyBlock"];
  if (mix > 0.0 && copy > 0.0) {
    std::printf("median 10 ms block of %d voices: %.2f us, %.3f%% of one core; mix / copy = %.1f\n",
                kVoices, mix / 1000.0, 100.0 * mix / 1.0e7, mix / copy);
  }
  benchmark::Shutdown();
}
