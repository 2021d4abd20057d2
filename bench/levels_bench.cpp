// Many levels in one process, as `axel --headless --autoplay --autoplay-skill mixed --dt 0.0166
// --levels N` plays them: every level through the end screen, the unlock reward screen and the
// leaderboard into a freshly loaded game scene. The figures are levels per second of wall time
// and the resident memory at levels 10, 100 and 1000, read from the run's own --stats lines
// (one per level start). The reference in the same run is a short run of ten levels: the ratio
// of the long run's time per level to it shows whether levels get slower as they pile up, and
// the memory after the warm-up must grow by less than 0.2 KB per level.
//
// AXEL_BENCH_LEVELS sets the long run's length (default 1000) for a quicker look.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace {

constexpr int kReferenceLevels = 10;
constexpr int kWarmUpLevels = 10;
constexpr double kMaxGrowthKbPerLevel = 0.2;

int LongRunLevels() {
  const char* set = std::getenv("AXEL_BENCH_LEVELS");
  const int levels = set != nullptr ? std::atoi(set) : 1000;
  return levels > kWarmUpLevels ? levels : 1000;
}

struct Outcome {
  int status = -1;
  double wallSeconds = 0.0;
  std::map<int, long long> rssKb;   // by level
  std::map<int, long long> heapKb;  // by level: what the allocator has handed out
};

Outcome PlayLevels(int levels) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("axel-levels-bench-" + std::to_string(levels));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::filesystem::path stats = dir / "stats.jsonl";
  const std::string command = std::string(AXEL_BINARY) +
                              " --headless --autoplay --autoplay-skill mixed --dt 0.0166 --seed 7"
                              " --log-level off --levels " +
                              std::to_string(levels) + " --data-dir '" + dir.string() +
                              "' --stats '" + stats.string() + "'";
  Outcome outcome;
  const auto begin = std::chrono::steady_clock::now();
  outcome.status = std::system(command.c_str());
  outcome.wallSeconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  std::ifstream lines(stats);
  for (std::string line; std::getline(lines, line);) {
    const nlohmann::json start = nlohmann::json::parse(line, nullptr, false);
    if (start.is_discarded()) continue;
    outcome.rssKb[start.value("level", 0)] = start.value("rss_kb", 0LL);
    outcome.heapKb[start.value("level", 0)] = start.value("heap_kb", 0LL);
  }
  std::filesystem::remove_all(dir);
  return outcome;
}

double gReferenceSecondsPerLevel = 0.0;

void BM_TenLevelsReference(benchmark::State& state) {
  Outcome last;
  for (auto _ : state) {
    last = PlayLevels(kReferenceLevels);
    state.SetIterationTime(last.wallSeconds);
  }
  if (last.status != 0) state.SkipWithError("the ten-level run failed");
  gReferenceSecondsPerLevel = last.wallSeconds / kReferenceLevels;
  state.counters["levels_per_s"] = kReferenceLevels / last.wallSeconds;
}
BENCHMARK(BM_TenLevelsReference)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

void BM_ManyLevelsInOneProcess(benchmark::State& state) {
  const int levels = LongRunLevels();
  Outcome last;
  for (auto _ : state) {
    last = PlayLevels(levels);
    state.SetIterationTime(last.wallSeconds);
  }
  if (last.status != 0 || last.rssKb.size() != static_cast<size_t>(levels)) {
    state.SkipWithError("the long run failed or missed level starts");
    return;
  }
  state.counters["levels"] = levels;
  state.counters["levels_per_s"] = levels / last.wallSeconds;
  if (gReferenceSecondsPerLevel > 0.0)
    state.counters["time_per_level_vs_10"] = last.wallSeconds / levels / gReferenceSecondsPerLevel;
  for (const int at : {10, 100, 1000}) {
    if (last.rssKb.count(at) > 0)
      state.counters["rss_kb_at_" + std::to_string(at)] = static_cast<double>(last.rssKb[at]);
  }
  const double growth = static_cast<double>(last.rssKb[levels] - last.rssKb[kWarmUpLevels]) /
                        (levels - kWarmUpLevels);
  state.counters["kb_per_level"] = growth;
  // The allocator's own figure tells a leak (it grows too) from memory kept for reuse.
  state.counters["heap_kb_per_level"] =
      static_cast<double>(last.heapKb[levels] - last.heapKb[kWarmUpLevels]) /
      (levels - kWarmUpLevels);
  if (growth >= kMaxGrowthKbPerLevel)
    state.SkipWithError("resident memory grows by 0.2 KB or more per level after the warm-up");
}
BENCHMARK(BM_ManyLevelsInOneProcess)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
