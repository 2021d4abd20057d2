// Store::SetInt against the least a hand-written SQLite upsert can do on the same kind of file
// (WAL, synchronous=FULL, the same table), to keep the store's own overhead in view. Both
// sides sync the WAL at every commit, so the figures depend on the disk under the temp folder,
// and its timing drifts over seconds: the two write cases run in alternating short rounds, and
// the ratio is the median of the rounds' ratios, so a slow spell of the disk falls on both.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/store/Store.h"

namespace {

namespace fs = std::filesystem;

class BenchDir {
 public:
  explicit BenchDir(const char* name)
      : path_(fs::temp_directory_path() /
              (std::string("axel-store-bench-") + name + "-" + std::to_string(::getpid()))) {
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~BenchDir() { fs::remove_all(path_); }
  BenchDir(const BenchDir&) = delete;
  BenchDir& operator=(const BenchDir&) = delete;
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

void StoreSetInt(benchmark::State& state) {
  BenchDir dir("store");
  auto store = engine::Store::Open(dir.Path());
  int value = 0;
  for (auto _ : state) {
    if (!store->SetInt("skater.coins", ++value)) state.SkipWithError("SetInt failed");
  }
  state.SetItemsProcessed(state.iterations());
}

void RawUpsert(benchmark::State& state) {
  BenchDir dir("raw");
  const fs::path file = dir.Path() / "prefs.db";
  sqlite3* db = nullptr;
  sqlite3_open_v2(file.c_str(), &db,
                  SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  sqlite3_exec(db,
               "PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL;"
               "CREATE TABLE entries (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)"
               " WITHOUT ROWID; PRAGMA user_version = 1",
               nullptr, nullptr, nullptr);
  sqlite3_stmt* upsert = nullptr;
  sqlite3_prepare_v2(db,
                     "INSERT INTO entries (key, type, value) VALUES (?1, ?2, ?3) "
                     "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value",
                     -1, &upsert, nullptr);
  constexpr char kKey[] = "skater.coins";
  int value = 0;
  for (auto _ : state) {
    sqlite3_bind_text(upsert, 1, kKey, sizeof kKey - 1, SQLITE_STATIC);
    sqlite3_bind_int(upsert, 2, 1);
    sqlite3_bind_int64(upsert, 3, ++value);
    if (sqlite3_step(upsert) != SQLITE_DONE) state.SkipWithError(sqlite3_errmsg(db));
    sqlite3_reset(upsert);
  }
  state.SetItemsProcessed(state.iterations());
  sqlite3_finalize(upsert);
  sqlite3_close(db);
}

// Reads never touch the disk once the page is cached, so they show the store's own cost.
void StoreGetInt(benchmark::State& state) {
  auto store = engine::Store::OpenInMemory();
  store->SetInt("skater.coins", 7);
  for (auto _ : state)
    benchmark::DoNotOptimize(store->GetInt("skater.coins"));
}

void RawSelect(benchmark::State& state) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  sqlite3_exec(db,
               "CREATE TABLE entries (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)"
               " WITHOUT ROWID; INSERT INTO entries VALUES ('skater.coins', 1, 7)",
               nullptr, nullptr, nullptr);
  sqlite3_stmt* select = nullptr;
  sqlite3_prepare_v2(db, "SELECT type, value FROM entries WHERE key = ?1", -1, &select, nullptr);
  constexpr char kKey[] = "skater.coins";
  for (auto _ : state) {
    sqlite3_bind_text(select, 1, kKey, sizeof kKey - 1, SQLITE_STATIC);
    int value = 0;
    if (sqlite3_step(select) == SQLITE_ROW && sqlite3_column_int(select, 0) == 1) {
      value = sqlite3_column_int(select, 1);
    }
    sqlite3_reset(select);
    benchmark::DoNotOptimize(value);
  }
  sqlite3_finalize(select);
  sqlite3_close(db);
}

constexpr int kRounds = 9;

// Keeps every run's real time per iteration under its full name ("StoreSetInt/round:3").
class RoundReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration)
        times[run.run_name.function_name] = run.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> times;
};

double Median(std::vector<double> values) {
  if (values.empty()) return 0.0;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  for (int round = 0; round < kRounds; ++round) {
    const std::string suffix = "/round:" + std::to_string(round);
    benchmark::RegisterBenchmark(("StoreSetInt" + suffix).c_str(), StoreSetInt)
        ->UseRealTime()
        ->MinTime(0.2);
    benchmark::RegisterBenchmark(("RawUpsert" + suffix).c_str(), RawUpsert)
        ->UseRealTime()
        ->MinTime(0.2);
  }
  benchmark::RegisterBenchmark("StoreGetInt", StoreGetInt);
  benchmark::RegisterBenchmark("RawSelect", RawSelect);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RoundReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  std::vector<double> ratios;
  for (int round = 0; round < kRounds; ++round) {
    const std::string suffix = "/round:" + std::to_string(round);
    const double store = reporter.times["StoreSetInt" + suffix];
    const double raw = reporter.times["RawUpsert" + suffix];
    if (store > 0.0 && raw > 0.0) ratios.push_back(store / raw);
  }
  if (!ratios.empty()) {
    std::printf("StoreSetInt / RawUpsert: median %.2f over %zu alternating rounds (%.2f to %.2f)\n",
                Median(ratios), ratios.size(), *std::min_element(ratios.begin(), ratios.end()),
                *std::max_element(ratios.begin(), ratios.end()));
  }
  const double get = reporter.times["StoreGetInt"];
  const double select = reporter.times["RawSelect"];
  if (get > 0.0 && select > 0.0) std::printf("StoreGetInt / RawSelect: %.2f\n", get / select);
  benchmark::Shutdown();
  return 0;
}
