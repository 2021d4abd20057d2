// Recording one frame's 1000 analytics events through the kits' recorder (JSON parameters,
// one transaction at the end of the frame) against the least SQLite can do for the same rows:
// a prepared insert of ready-made texts in one transaction on the same kind of file.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "bench/support/MedianReporter.h"
#include "engine/store/EventLog.h"
#include "kits/core/AnalyticsRecorder.h"
#include "kits/core/Parameters.h"

namespace {

namespace fs = std::filesystem;
constexpr int kEvents = 1000;

// A scratch directory that lives as long as one benchmark call. The process id in its name keeps
// simultaneous runs apart, and clearing it first means the plain CREATE TABLE below meets no table
// from an earlier run.
class BenchDir {
 public:
  explicit BenchDir(const char* name)
      : path_(fs::temp_directory_path() /
              (std::string("axel-analytics-bench-") + name + "-" + std::to_string(::getpid()))) {
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~BenchDir() { fs::remove_all(path_); }
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

// Built on the first call and shared afterwards, so both benchmarks store the same six values and
// the timed loop doesn't pay to construct them.
const kits::Parameters& LevelComplete() {
  static const kits::Parameters parameters{{"TotalLevelsCompleted", 12}, {"PerfectSpins", 3},
                                           {"FailedSpins", 1},           {"AccumulatedScore", 1840},
                                           {"StageScore", 64},           {"OnboardingDone", true}};
  return parameters;
}

void RecorderFrame(benchmark::State& state) {
  // Declared before the recorder, so it is destroyed after it and the files outlast their user.
  BenchDir dir("recorder");
  kits::AnalyticsRecorder recorder(dir.Path());
  for (auto _ : state) {
    for (int i = 0; i < kEvents; ++i)
      recorder.Record("publisher", "level_complete", LevelComplete());
    // Flushing inside the timed loop charges every iteration with writing out its own 1000 events.
    if (!recorder.Flush()) state.SkipWithError("flush failed");
  }
  state.SetItemsProcessed(state.iterations() * kEvents);
}

void RawInsertFrame(benchmark::State& state) {
  BenchDir dir("raw");
  const fs::path file = dir.Path() / "analytics.db";
  sqlite3* db = nullptr;
  sqlite3_open_v2(file.c_str(), &db,
                  SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  sqlite3_exec(db,
               "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL;"
               "CREATE TABLE events (id INTEGER PRIMARY KEY, time REAL NOT NULL, source TEXT NOT "
               "NULL, name TEXT NOT NULL, data TEXT NOT NULL)",
               nullptr, nullptr, nullptr);
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO events (time, source, name, data) VALUES (?, ?, ?, ?)", -1,
                     &insert, nullptr);
  // Serialised once, ahead of the timing: the raw side pays for no JSON, while the recorder is
  // handed the parameters anew for each event.
  const std::string data = kits::ToJson(LevelComplete());
  for (auto _ : state) {
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    for (int i = 0; i < kEvents; ++i) {
      // The clock is read per row, so its cost is part of the baseline.
      const double now =
          std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch())
              .count();
      sqlite3_bind_double(insert, 1, now);
      sqlite3_bind_text(insert, 2, "publisher", -1, SQLITE_STATIC);
      sqlite3_bind_text(insert, 3, "level_complete", -1, SQLITE_STATIC);
      // SQLITE_STATIC makes SQLite keep the pointer instead of copying, so data must stay alive
      // and unchanged while the statement uses it.
      sqlite3_bind_text(insert, 4, data.c_str(), static_cast<int>(data.size()), SQLITE_STATIC);
      if (sqlite3_step(insert) != SQLITE_DONE) state.SkipWithError("insert failed");
      // A stepped statement must be reset before it can be bound again for the next row.
      sqlite3_reset(insert);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  }
  // The statement goes first, because sqlite3_close refuses to close a connection that still has
  // unfinalised statements.
  sqlite3_finalize(insert);
  sqlite3_close(db);
  state.SetItemsProcessed(state.iterations() * kEvents);
}

// Real time counts waiting on the disk, which CPU time would miss.
BENCHMARK(RecorderFrame)->UseRealTime()->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(RawInsertFrame)->UseRealTime()->Repetitions(7)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  bench::MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double recorder = reporter.Median("RecorderFrame");
  const double raw = reporter.Median("RawInsertFrame");
  // Both medians must be positive, which also keeps the division defined. Medians of 3.0 and 2.5
  // would print 1.20, just on the target.
  if (recorder > 0.0 && raw > 0.0) {
    std::printf("1000 events in a frame: recorder / raw prepared insert = %.2f (target <= 1.2)\n",
                recorder / raw);
  }
  benchmark::Shutdown();
}
