#include "engine/store/Store.h"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <climits>
#include <cstdint>
#include <ctime>
#include <exception>
#include <fstream>
#include <new>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/WebPage.h"
#include "engine/store/DatabaseFile.h"
#include "engine/store/Schema.h"
#include "engine/store/Sqlite.h"

namespace engine {
namespace {

#ifdef __EMSCRIPTEN__
// A page's files have no memory shared between processes for a write-ahead log's index; with
// one writer, a rollback journal commits as safely.
constexpr std::string_view kJournalMode = "delete";
#else
constexpr std::string_view kJournalMode = "wal";
#endif

namespace fs = std::filesystem;

using namespace database_file;

// Long enough to ride out another instance of the game finishing a write, short enough that a
// stuck one costs the player a stutter rather than a freeze.
constexpr int kBusyTimeoutMs = 250;

// The type codes in the entries table's type column.
enum class ValueType : int { Int = 1, Float = 2, String = 3 };

constexpr int kOpenFlags =
    SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE;

// Everything a file must pass before the store writes to it, and a last good copy before it
// is restored: readable header, quick_check, a version this build knows, and no tables from
// something that is not the store.
Inspection Inspect(sqlite3* db) {
  const int version = ReadUserVersion(db);
  if (version < 0) return FromError(db);

  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &raw, nullptr) != SQLITE_OK) {
    return FromError(db);
  }
  SqliteStatement check(raw);
  const int rc = sqlite3_step(raw);
  if (rc != SQLITE_ROW) return FromError(db);
  const auto* first = reinterpret_cast<const char*>(sqlite3_column_text(raw, 0));
  const std::string verdict = first != nullptr ? first : "";
  if (verdict != "ok") {
    return {Verdict::Unusable, "quick_check failed: " + OneLine(verdict), version};
  }
  check.reset();  // finalized: the checks below need no statement of this one's left open

  if (version > CurrentStoreVersion()) {
    return {Verdict::Unusable,
            fmt::format("schema version {} is newer than this game knows ({})", version,
                        CurrentStoreVersion()),
            version};
  }
  if (version == 0) {
    if (sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_schema", -1, &raw, nullptr) !=
        SQLITE_OK) {
      return FromError(db);
    }
    SqliteStatement tables(raw);
    if (sqlite3_step(raw) != SQLITE_ROW) return FromError(db);
    if (sqlite3_column_int(raw, 0) != 0) {
      return {Verdict::Unusable, "it holds tables but no schema version", version};
    }
  }
  return {Verdict::Ready, {}, version};
}

// Writes a consistent copy of `from` (WAL content included) to `to` with SQLite's online
// backup. The copy is built under a temporary name and renamed into place only when complete,
// so a crash half way never leaves a partial file where a good one is expected.
bool WriteCopy(sqlite3* from, const fs::path& to, std::string& error) {
  const fs::path temp = WithSuffix(to, "-new");
  // Leftovers of an interrupted copy: the file they were copied from still exists.
  RemoveQuietly(temp);
  RemoveQuietly(WithSuffix(temp, "-journal"));
  bool copied = false;
  {
    sqlite3* raw = nullptr;
    const int opened = sqlite3_open_v2(temp.c_str(), &raw, kOpenFlags, nullptr);
    SqliteDb dest(raw);
    if (opened != SQLITE_OK) {
      error = SqliteError(raw);
    } else if (sqlite3_backup* backup = sqlite3_backup_init(raw, "main", from, "main");
               backup == nullptr) {
      error = SqliteError(raw);
    } else {
      const int stepped = sqlite3_backup_step(backup, -1);
      sqlite3_backup_finish(backup);
      // The pages come with the source's WAL flag. Switching the copy to rollback mode makes it
      // one self-contained file, which opens read-only without creating side files.
      if (stepped != SQLITE_DONE) {
        error = sqlite3_errstr(stepped);
      } else if (!SqliteExec(raw, "PRAGMA journal_mode = DELETE")) {
        error = SqliteError(raw);
      } else {
        copied = true;
      }
    }
  }
  if (copied) {
    std::error_code failure;
    fs::rename(temp, to, failure);
    if (!failure) return true;
    error = failure.message();
  }
  RemoveQuietly(temp);
  RemoveQuietly(WithSuffix(temp, "-journal"));
  return false;
}

SqliteDb OpenReadOnly(const fs::path& file, int& rc) {
  sqlite3* raw = nullptr;
  rc = sqlite3_open_v2(file.c_str(), &raw,
                       SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE, nullptr);
  return SqliteDb(raw);
}

Inspection InspectBackup(const fs::path& backup) {
  if (Inspection header = InspectHeader(backup); header.verdict != Verdict::Ready) return header;
  int rc = SQLITE_OK;
  SqliteDb db = OpenReadOnly(backup, rc);
  if (rc != SQLITE_OK) return FromError(db.get());
  Inspection inspection = Inspect(db.get());
  if (inspection.verdict != Verdict::Ready || inspection.version == 0) return inspection;
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(db.get(), "SELECT key, type, value FROM entries", -1, &raw, nullptr) !=
      SQLITE_OK) {
    return {Verdict::Unusable, "unreadable schema (" + SqliteError(db.get()) + ")", 0};
  }
  sqlite3_finalize(raw);
  return inspection;
}

bool RestoreCopy(const fs::path& backup, const fs::path& file, std::string& error) {
  int rc = SQLITE_OK;
  SqliteDb source = OpenReadOnly(backup, rc);
  if (rc != SQLITE_OK) {
    error = SqliteError(source.get());
    return false;
  }
  return WriteCopy(source.get(), file, error);
}

// Resetting right after each use returns the connection's read snapshot; a statement left on a
// row would pin the WAL and stop it from ever being checkpointed.
class ResetOnExit {
 public:
  explicit ResetOnExit(sqlite3_stmt* statement) : statement_(statement) {}
  ~ResetOnExit() { sqlite3_reset(statement_); }
  ResetOnExit(const ResetOnExit&) = delete;
  ResetOnExit& operator=(const ResetOnExit&) = delete;

 private:
  sqlite3_stmt* statement_;
};

}  // namespace

struct Store::Impl {
  explicit Impl(SqliteDb connection) : db(std::move(connection)) {}

  int PrepareStatements(std::string& error);
  // Steps select onto the key's row when it holds `type` stored as SQLite's `storage` class;
  // the caller reads the value, then resets the statement.
  bool Find(std::string_view key, ValueType type, int storage) const;
  // The one error line of a failed call, with SQLite's reason.
  void ReportFailure(std::string_view action, std::optional<std::string_view> key,
                     std::string_view more = {}) const;

  SqliteDb db;
  // Declared after the connection: statements are finalized before it closes.
  SqliteStatement upsert;
  SqliteStatement replace;
  SqliteStatement select;
  SqliteStatement exists;
  SqliteStatement remove;
  SqliteStatement removeAll;
};

struct Store::Attempt {
  std::unique_ptr<Store> store;
  Verdict verdict = Verdict::Failed;
  std::string reason;
};

Store::Store(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

Store::~Store() {
  FinishLastGoodCopy();
}

int Store::Impl::PrepareStatements(std::string& error) {
  const std::pair<SqliteStatement*, const char*> statements[] = {
      // Over a value of the same type only: one of another type is kept aside first (Put).
      {&upsert,
       "INSERT INTO entries (key, type, value) VALUES (?1, ?2, ?3) "
       "ON CONFLICT (key) DO UPDATE SET value = excluded.value WHERE type = excluded.type"},
      {&replace,
       "INSERT INTO entries (key, type, value) VALUES (?1, ?2, ?3) "
       "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value"},
      {&select, "SELECT type, value FROM entries WHERE key = ?1"},
      {&exists, "SELECT 1 FROM entries WHERE key = ?1"},
      {&remove, "DELETE FROM entries WHERE key = ?1"},
      {&removeAll, "DELETE FROM entries"},
  };
  for (const auto& [statement, sql] : statements) {
    sqlite3_stmt* raw = nullptr;
    // PERSISTENT: these live as long as the store and are reused for every call.
    const int rc = sqlite3_prepare_v3(db.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
    if (rc != SQLITE_OK) {
      error = SqliteError(db.get());
      return rc;
    }
    statement->reset(raw);
  }
  return SQLITE_OK;
}

Store::Attempt Store::TryOpen(const fs::path& file) {
  if (Inspection header = InspectHeader(file); header.verdict != Verdict::Ready) {
    return {nullptr, header.verdict, std::move(header.reason)};
  }
  // Reading a file in write-ahead mode makes its -wal and -shm. For a file that is refused
  // they are ours, not the file's, and must not travel with it when it is kept aside.
  const bool hadLog = Exists(WithSuffix(file, "-wal"));
  const bool hadIndex = Exists(WithSuffix(file, "-shm"));
  Attempt attempt = TryOpenConnection(file);
  if (attempt.verdict != Verdict::Ready) {
    std::error_code error;
    if (!hadLog && fs::file_size(WithSuffix(file, "-wal"), error) == 0 && !error) {
      RemoveQuietly(WithSuffix(file, "-wal"));
    }
    if (!hadIndex) RemoveQuietly(WithSuffix(file, "-shm"));
  }
  return attempt;
}

Store::Attempt Store::TryOpenConnection(const fs::path& file) {
  sqlite3* raw = nullptr;
  const int opened = sqlite3_open_v2(file.c_str(), &raw, kOpenFlags, nullptr);
  auto impl = std::make_unique<Impl>(SqliteDb(raw));
  if (opened != SQLITE_OK) return {nullptr, Verdict::Failed, SqliteError(raw)};
  sqlite3_busy_timeout(raw, kBusyTimeoutMs);
  // Until the file has passed, closing must not checkpoint: that would write the -wal into a
  // file about to be kept aside, and delete the -wal.
  sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

  const Inspection inspection = Inspect(raw);
  if (inspection.verdict != Verdict::Ready) {
    return {nullptr, inspection.verdict, inspection.reason};
  }
  std::string error;
  const auto refusedSchema = [&](int rc) {
    const bool unusable = MeansUnusable(rc) || (rc & 0xff) == SQLITE_ERROR;
    return Attempt{nullptr, unusable ? Verdict::Unusable : Verdict::Failed,
                   "unreadable schema (" + error + ")"};
  };
  // A file that claims the current version must hold the table as the store writes it. That
  // is settled before anything below writes to the file, so that one which fails is kept
  // aside exactly as it was found.
  const bool current = inspection.version == CurrentStoreVersion();
  if (current) {
    if (const int rc = impl->PrepareStatements(error); rc != SQLITE_OK) return refusedSchema(rc);
  }

  // WAL: a commit appends to one file instead of writing a rollback journal and the database,
  // and a reader never waits for a writer. synchronous=FULL syncs the WAL at every commit, so
  // a value is on the storage when Set returns and survives the phone losing power, not only
  // the game being killed (NORMAL would only promise the latter). Settings are written at the
  // player's pace, so one sync per write costs nothing anyone notices.
  sqlite3_stmt* mode = nullptr;
  const std::string modeQuery = "PRAGMA journal_mode = " + std::string(kJournalMode);
  if (sqlite3_prepare_v2(raw, modeQuery.c_str(), -1, &mode, nullptr) != SQLITE_OK) {
    const Inspection failure = FromError(raw);
    return {nullptr, failure.verdict, failure.reason};
  }
  {
    SqliteStatement modeStatement(mode);
    if (sqlite3_step(mode) != SQLITE_ROW) {
      const Inspection failure = FromError(raw);
      return {nullptr, failure.verdict, failure.reason};
    }
    const auto* chosen = reinterpret_cast<const char*>(sqlite3_column_text(mode, 0));
    if (chosen == nullptr || std::string_view(chosen) != kJournalMode) {
      Log::Warning(fmt::format("store {} cannot keep a write-ahead log; it writes in {} mode",
                               file.string(), chosen != nullptr ? chosen : "an unknown"));
    }
  }
  if (!SqliteExec(raw, "PRAGMA synchronous = FULL")) {
    const Inspection failure = FromError(raw);
    return {nullptr, failure.verdict, failure.reason};
  }

  if (!current) {
    // Only an old file needs the write lock that migrating takes; an up-to-date one opens even
    // while another instance of the game is writing.
    if (const int rc = MigrateStore(raw, StoreMigrations(), error); rc != SQLITE_OK) {
      // A step that does not apply (SQLITE_ERROR) means the file is not what its version says.
      const bool unusable = MeansUnusable(rc) || (rc & 0xff) == SQLITE_ERROR;
      return {
          nullptr, unusable ? Verdict::Unusable : Verdict::Failed,
          fmt::format("cannot be brought to schema version {} ({})", CurrentStoreVersion(), error)};
    }
    if (const int rc = impl->PrepareStatements(error); rc != SQLITE_OK) return refusedSchema(rc);
  }
  sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  std::unique_ptr<Store> store(new Store(std::move(impl)));
  store->file_ = file;
  return {std::move(store), Verdict::Ready, {}};
}

std::unique_ptr<Store> Store::InMemory(StoreOpening opening) {
  sqlite3* raw = nullptr;
  const int opened = sqlite3_open_v2(":memory:", &raw, kOpenFlags, nullptr);
  SqliteDb db(raw);
  std::string error;
  // Only memory can run out here: there is no file to be wrong.
  if (opened != SQLITE_OK || MigrateStore(raw, StoreMigrations(), error) != SQLITE_OK) {
    throw std::bad_alloc();
  }
  std::unique_ptr<Store> store(new Store(std::make_unique<Impl>(std::move(db))));
  if (store->impl_->PrepareStatements(error) != SQLITE_OK) throw std::bad_alloc();
  store->opening_ = opening;
  return store;
}

std::unique_ptr<Store> Store::OpenInMemory() {
  return InMemory(StoreOpening::Opened);
}

// Core keeps the store by its EngineService base only; these are defined here, where the store
// is known, so that core does not include the folder above it.
Store& Engine::GetStore() {
  if (!store_) store_ = Store::OpenInMemory();
  return static_cast<Store&>(*store_);
}

void Engine::SetStore(std::unique_ptr<Store> store) {
  if (store) store_ = std::move(store);
}

namespace {

// How a file that is not there as a store stands: missing or empty (with no log beside it,
// which would make it a damaged file) is what a new install looks like, and also what a lost
// file looks like. The last good copy tells the two apart.
bool IsEmptyFile(const fs::path& file) {
  std::error_code error;
  return fs::is_regular_file(file, error) && fs::file_size(file, error) == 0 && !error;
}

std::optional<std::string_view> Absence(const fs::path& file) {
  if (!Exists(file)) return "is missing";
  if (IsEmptyFile(file) && !Exists(WithSuffix(file, "-wal"))) return "is an empty file";
  return std::nullopt;
}

// What became of the last good copy when the file could not be used as it was.
struct Recovery {
  std::string words;  // the end of the error line, from ", ..."
  StoreOpening opening = StoreOpening::StartedEmpty;
  bool replaceBackup = true;  // false while the copy may still hold something worth having
};

Recovery RecoverFromBackup(const fs::path& backup, const fs::path& file,
                           std::chrono::system_clock::time_point now) {
  Recovery recovery;
  std::string error;
  if (!Exists(backup)) {
    recovery.words = ", found no last good copy, started an empty store";
  } else if (IsEmptyFile(backup)) {
    // An empty file opens as an empty store: "restored" would claim something came back.
    recovery.words =
        fmt::format(", the last good copy {} is empty, started an empty store", backup.string());
  } else if (const Inspection check = InspectBackup(backup); check.verdict == Verdict::Failed) {
    recovery.words =
        fmt::format(", could not read the last good copy {} ({}), started an empty store",
                    backup.string(), check.reason);
    recovery.replaceBackup = false;
  } else if (check.verdict == Verdict::Unusable) {
    recovery.words = fmt::format(", the last good copy {} is not usable either ({})",
                                 backup.string(), check.reason);
    if (const std::optional<fs::path> aside = KeepAside(backup, now, error)) {
      recovery.words +=
          fmt::format(" and was kept aside as {}, started an empty store", aside->string());
    } else {
      recovery.words +=
          fmt::format(" and could not be kept aside ({}), started an empty store", error);
      recovery.replaceBackup = false;
    }
  } else if (!RestoreCopy(backup, file, error)) {
    recovery.words =
        fmt::format(", could not restore the last good copy {} ({}), started an empty store",
                    backup.string(), error);
    recovery.replaceBackup = false;
  } else {
    recovery.words = fmt::format(", restored the last good copy from {}", backup.string());
    recovery.opening = StoreOpening::RestoredBackup;
  }
  return recovery;
}

}  // namespace

std::unique_ptr<Store> Store::Open(const fs::path& directory,
                                   std::chrono::system_clock::time_point now,
                                   std::string* problem) {
  const auto inMemory = [problem](std::string why) {
    if (problem != nullptr) {
      *problem = std::move(why);
    } else {
      Log::Error(why + "; settings are kept in memory for this session");
    }
    return InMemory(StoreOpening::MemoryOnly);
  };
  const fs::path file = directory / kFileName;
  const fs::path backup = directory / kBackupName;
  const std::string where = fmt::format("store {} at {}", kFileName, directory.string());

  std::string line;
  const std::optional<std::string_view> absence = Absence(file);
  // A first start: nothing to restore, and nothing in the copy (if any) to lose by replacing it.
  const bool firstStart = absence && (!Exists(backup) || IsEmptyFile(backup));
  if (!absence || firstStart) {
    Attempt first = TryOpen(file);
    if (first.verdict == Verdict::Ready) {
      first.store->copyTo_ = backup;
      return std::move(first.store);
    }
    if (first.verdict == Verdict::Failed) {
      return inMemory(fmt::format("{} cannot be opened ({})", where, first.reason));
    }
    // TryOpen has closed every handle on the file by now, so it may be moved.
    line = fmt::format("{} is not a usable store ({})", where, first.reason);
    std::string error;
    const std::optional<fs::path> aside = KeepAside(file, now, error);
    if (!aside) {
      return inMemory(
          fmt::format("{}; it could not be kept aside ({}) and was left untouched", line, error));
    }
    line += fmt::format("; kept aside as {}", aside->string());
  } else {
    // The file is gone but its last good copy is not: it was lost, not never made.
    line = fmt::format("{} {}", where, *absence);
  }

  const Recovery recovery = RecoverFromBackup(backup, file, now);
  line += recovery.words;
  Attempt second = TryOpen(file);
  if (second.verdict != Verdict::Ready) {
    return inMemory(
        fmt::format("{}; but no store could be opened after that ({})", line, second.reason));
  }
  Log::Error(line);
  second.store->opening_ = recovery.opening;
  if (recovery.replaceBackup) second.store->copyTo_ = backup;
  return std::move(second.store);
}

// The worker that makes the last good copy. It has a connection of its own: SQLite connections
// are not shared between threads here (they are opened without SQLite's locking).
struct Store::CopyJob {
  fs::path backup;
  std::string error;  // written by the worker before `done`
  std::atomic<bool> done{false};
  std::thread worker;
};

void Store::StartLastGoodCopy() {
  if (copyTo_.empty() || copy_) return;
  copy_ = std::make_unique<CopyJob>();
  copy_->backup = std::exchange(copyTo_, {});
  CopyJob& job = *copy_;
  auto copy = [&job, file = file_] {
    int rc = SQLITE_OK;
    SqliteDb source = OpenReadOnly(file, rc);
    if (rc != SQLITE_OK) {
      job.error = SqliteError(source.get());
    } else {
      sqlite3_busy_timeout(source.get(), kBusyTimeoutMs);
      WriteCopy(source.get(), job.backup, job.error);
    }
    job.done.store(true, std::memory_order_release);
  };
#ifdef __EMSCRIPTEN__
  // A page has one thread: the copy is made here, and finished at the next frame's end as a
  // worker's would be.
  copy();
  WebPage::SavePersistentFiles();
#else
  job.worker = std::thread(std::move(copy));
#endif
}

void Store::FinishLastGoodCopy() {
  if (!copy_) return;
  if (copy_->worker.joinable()) copy_->worker.join();
  if (!copy_->error.empty()) {
    Log::Error(fmt::format("store could not make the last good copy {} ({})",
                           copy_->backup.string(), copy_->error));
  }
  copy_.reset();
}

void Store::OnFrameEnd() {
  if (!copyTo_.empty()) {
    StartLastGoodCopy();
  } else if (copy_ && copy_->done.load(std::memory_order_acquire)) {
    FinishLastGoodCopy();
  }
}

void Store::Impl::ReportFailure(std::string_view action, std::optional<std::string_view> key,
                                std::string_view more) const {
  if (key) {
    Log::Error(fmt::format("store could not {} key {} ({}){}", action, Log::Quoted(*key),
                           SqliteError(db.get()), more));
  } else {
    Log::Error(fmt::format("store could not {} ({}){}", action, SqliteError(db.get()), more));
  }
}

Store::Batch::Batch(Store& store)
    : store_(store),
      exceptions_(std::uncaught_exceptions()),
      writesBefore_(store.batchWrites_),
      depth_(++store.batchDepth_) {
  sqlite3* db = store_.impl_->db.get();
  if (depth_ == 1) {
    store_.batchWrites_ = 0;
    writesBefore_ = 0;
    store_.batchLost_ = false;
    // IMMEDIATE takes the write lock now, waiting out another instance of the game as a single
    // write would. Taken at the first write instead, after reads, it could be refused outright.
    if (!SqliteExec(db, "BEGIN IMMEDIATE")) {
      store_.impl_->ReportFailure("start a batch of writes", std::nullopt,
                                  "; its writes are refused");
      store_.batchLost_ = true;
    }
  } else if (!store_.batchLost_) {
    // A savepoint lets this batch alone be dropped when an exception leaves it.
    if (!SqliteExec(db, fmt::format("SAVEPOINT batch{}", depth_).c_str())) {
      store_.impl_->ReportFailure("start a batch of writes", std::nullopt,
                                  "; none of the writes of the batch around it is kept");
      store_.batchLost_ = true;
      if (!sqlite3_get_autocommit(db)) SqliteExec(db, "ROLLBACK");
    }
  }
}

Store::Batch::~Batch() {
  store_.EndBatch(std::uncaught_exceptions() > exceptions_, depth_, writesBefore_);
}

void Store::EndBatch(bool dropped, int depth, int writesBefore) {
  sqlite3* db = impl_->db.get();
  --batchDepth_;
  if (batchLost_) {
    // Said when it was lost; whatever SQLite left open goes.
    if (depth == 1 && !sqlite3_get_autocommit(db)) SqliteExec(db, "ROLLBACK");
    return;
  }
  if (depth > 1) {
    const std::string name = fmt::format("batch{}", depth);
    if (dropped) {
      SqliteExec(db, ("ROLLBACK TO " + name).c_str());
      batchWrites_ = writesBefore;
    }
    SqliteExec(db, ("RELEASE " + name).c_str());
    return;
  }
  // The exception that leaves the batch is the caller's to report.
  if (dropped) {
    SqliteExec(db, "ROLLBACK");
    return;
  }
  if (!SqliteExec(db, "COMMIT")) {
    impl_->ReportFailure(fmt::format("commit a batch of {} writes", batchWrites_), std::nullopt,
                         "; none of them is kept");
    if (!sqlite3_get_autocommit(db)) SqliteExec(db, "ROLLBACK");
    return;
  }
  if (batchWrites_ > 0) WebPage::SavePersistentFiles();
}

bool Store::Refused() const {
  // The batch's transaction is gone: a write now would be committed on its own, apart from
  // the writes it belongs with.
  return batchDepth_ > 0 && batchLost_;
}

bool Store::Changed(bool ran, std::string_view action, std::optional<std::string_view> key) {
  if (ran) {
    if (batchDepth_ > 0) {
      ++batchWrites_;
    } else {
      WebPage::SavePersistentFiles();
    }
    if (writeListener_ && key) writeListener_(*key);
    return true;
  }
  std::string more;
  // Some failures (a full disk, an I/O error) roll back the whole transaction, not only the
  // statement.
  if (batchDepth_ > 0 && sqlite3_get_autocommit(impl_->db.get())) {
    batchLost_ = true;
    more =
        fmt::format("; the batch it belongs to is lost, and with it {} other writes", batchWrites_);
  }
  impl_->ReportFailure(action, key, more);
  return false;
}

bool Store::Put(std::string_view key, int type, std::int64_t number, std::string_view text) {
  if (Refused()) return false;
  // The usual write is one statement; only when it found a value of another type in the way
  // does the store keep that aside and write again over it.
  const auto write = [&](sqlite3_stmt* statement) {
    // The bound views are read only by the step below (SQLITE_STATIC), before the reset.
    ResetOnExit reset(statement);
    int rc = SqliteBindText(statement, 1, key);
    if (rc == SQLITE_OK) rc = sqlite3_bind_int(statement, 2, type);
    if (rc == SQLITE_OK) {
      rc = type == static_cast<int>(ValueType::String) ? SqliteBindText(statement, 3, text)
                                                       : sqlite3_bind_int64(statement, 3, number);
    }
    return rc == SQLITE_OK && sqlite3_step(statement) == SQLITE_DONE;
  };
  if (!write(impl_->upsert.get())) return Changed(false, "write", key);
  if (sqlite3_changes(impl_->db.get()) > 0) return Changed(true, "write", key);
  KeepMistypedAside(key);
  return Changed(write(impl_->replace.get()), "write", key);
}

void Store::KeepMistypedAside(std::string_view key) {
  const std::string aside = std::string(key) + std::string(kUnreadableSuffix);
  switch (TypeOf(key)) {
    case StoredType::Int:
      SetInt(aside, GetInt(key));
      break;
    case StoredType::Float:
      SetFloat(aside, GetFloat(key));
      break;
    case StoredType::String:
      SetString(aside, GetString(key));
      break;
    case StoredType::Unknown:  // no typed read can take it out, so there is nothing to keep
    case StoredType::Absent:
      return;
  }
  Log::Warning("stored progress: the unreadable value of " + Log::Quoted(key) + " is kept under " +
               Log::Quoted(aside));
}

bool Store::SetInt(std::string_view key, int value) {
  return Put(key, static_cast<int>(ValueType::Int), value, {});
}

bool Store::SetFloat(std::string_view key, float value) {
  // The bits go in as an integer: SQLite turns a NaN into NULL and may fold -0.0 into 0, and a
  // setting written must read back as exactly the same float.
  return Put(key, static_cast<int>(ValueType::Float), std::bit_cast<std::uint32_t>(value), {});
}

bool Store::SetString(std::string_view key, std::string_view value) {
  return Put(key, static_cast<int>(ValueType::String), 0, value);
}

bool Store::Impl::Find(std::string_view key, ValueType type, int storage) const {
  sqlite3_stmt* statement = select.get();
  if (SqliteBindText(statement, 1, key) == SQLITE_OK) {
    const int rc = sqlite3_step(statement);
    if (rc == SQLITE_DONE) return false;
    if (rc == SQLITE_ROW) {
      // A file edited by hand may hold anything; only a value of the expected shape counts.
      return sqlite3_column_int(statement, 0) == static_cast<int>(type) &&
             sqlite3_column_type(statement, 1) == storage;
    }
  }
  ReportFailure("read", key);
  return false;
}

int Store::GetInt(std::string_view key, int fallback) const {
  sqlite3_stmt* statement = impl_->select.get();
  ResetOnExit reset(statement);
  if (!impl_->Find(key, ValueType::Int, SQLITE_INTEGER)) return fallback;
  const sqlite3_int64 value = sqlite3_column_int64(statement, 1);
  if (value < INT_MIN || value > INT_MAX) return fallback;
  return static_cast<int>(value);
}

float Store::GetFloat(std::string_view key, float fallback) const {
  sqlite3_stmt* statement = impl_->select.get();
  ResetOnExit reset(statement);
  if (!impl_->Find(key, ValueType::Float, SQLITE_INTEGER)) return fallback;
  const sqlite3_int64 bits = sqlite3_column_int64(statement, 1);
  if (bits < 0 || bits > UINT32_MAX) return fallback;
  return std::bit_cast<float>(static_cast<std::uint32_t>(bits));
}

std::string Store::GetString(std::string_view key, std::string_view fallback) const {
  sqlite3_stmt* statement = impl_->select.get();
  ResetOnExit reset(statement);
  if (!impl_->Find(key, ValueType::String, SQLITE_TEXT)) return std::string(fallback);
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 1));
  const int size = sqlite3_column_bytes(statement, 1);
  if (text == nullptr) return {};
  return std::string(text, static_cast<size_t>(size));
}

bool Store::HasKey(std::string_view key) const {
  sqlite3_stmt* statement = impl_->exists.get();
  ResetOnExit reset(statement);
  if (SqliteBindText(statement, 1, key) == SQLITE_OK) {
    const int rc = sqlite3_step(statement);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
  }
  impl_->ReportFailure("read", key);
  return false;
}

StoredType Store::TypeOf(std::string_view key) const {
  sqlite3_stmt* statement = impl_->select.get();
  ResetOnExit reset(statement);
  if (SqliteBindText(statement, 1, key) == SQLITE_OK) {
    const int rc = sqlite3_step(statement);
    if (rc == SQLITE_DONE) return StoredType::Absent;
    if (rc == SQLITE_ROW) {
      // The same shapes the typed reads accept, so TypeOf never names a type whose read would
      // answer with the fallback.
      const int storage = sqlite3_column_type(statement, 1);
      const sqlite3_int64 number = sqlite3_column_int64(statement, 1);
      switch (static_cast<ValueType>(sqlite3_column_int(statement, 0))) {
        case ValueType::Int:
          if (storage == SQLITE_INTEGER && number >= INT_MIN && number <= INT_MAX) {
            return StoredType::Int;
          }
          break;
        case ValueType::Float:
          if (storage == SQLITE_INTEGER && number >= 0 && number <= UINT32_MAX) {
            return StoredType::Float;
          }
          break;
        case ValueType::String:
          if (storage == SQLITE_TEXT) return StoredType::String;
          break;
      }
      return StoredType::Unknown;
    }
  }
  impl_->ReportFailure("read", key);
  return StoredType::Absent;
}

bool Store::DeleteKey(std::string_view key) {
  if (Refused()) return false;
  sqlite3_stmt* statement = impl_->remove.get();
  ResetOnExit reset(statement);
  return Changed(
      SqliteBindText(statement, 1, key) == SQLITE_OK && sqlite3_step(statement) == SQLITE_DONE,
      "delete", key);
}

bool Store::DeleteAll() {
  if (Refused()) return false;
  ResetOnExit reset(impl_->removeAll.get());
  return Changed(sqlite3_step(impl_->removeAll.get()) == SQLITE_DONE, "delete all keys",
                 std::nullopt);
}

}  // namespace engine
