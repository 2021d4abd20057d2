// Store::SetInt against the least a hand-written SQLite upsert can do on the same kind of file
// (WAL, synchronous=FULL, the same table), to keep the store's own overhead in view. Both
// sides sync the WAL at every commit, so the figures depend on the disk under the temp folder.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <string>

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

}  // namespace

BENCHMARK(StoreSetInt)->UseRealTime();
BENCHMARK(RawUpsert)->UseRealTime();
BENCHMARK(StoreGetInt);
BENCHMARK(RawSelect);

BENCHMARK_MAIN();
