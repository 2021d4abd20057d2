#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace bench {

// Times each call of timed alone (prepare runs first, untimed) as the iteration's manual time,
// and keeps the first 65536 times in seconds for percentiles.
template <typename Prepare, typename Timed>
std::vector<double> TimeEach(benchmark::State& state, Prepare&& prepare, Timed&& timed) {
  std::vector<double> seconds;
  seconds.reserve(1 << 16);
  for (auto _ : state) {
    prepare();
    const auto start = std::chrono::steady_clock::now();
    timed();
    const auto stop = std::chrono::steady_clock::now();
    const double elapsed = std::chrono::duration<double>(stop - start).count();
    state.SetIterationTime(elapsed);
    if (seconds.size() < seconds.capacity()) seconds.push_back(elapsed);
  }
  return seconds;
}

// The time below which `share` (0..1) of the samples lie; 0 without samples. Reorders them.
inline double Percentile(std::vector<double>& seconds, double share) {
  if (seconds.empty()) return 0.0;
  const auto at =
      seconds.begin() + static_cast<long>(static_cast<double>(seconds.size() - 1) * share);
  std::nth_element(seconds.begin(), at, seconds.end());
  return *at;
}

}  // namespace bench
