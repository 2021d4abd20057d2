/*
 * Buffers events in memory and writes them to an SQLite table in batches. The factories go through
 * Connect, which hands back a connection only once its statements compile against the table.
 * Append collects texts in one shared string with offsets beside it, Flush turns those into rows
 * inside a transaction, and ReadAll and Count query the table, so they do not see what is still
 * pending. Records leave the buffer only after a successful COMMIT.
 */
#include "engine/store/EventLog.h"

#include <string_view>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/store/Sqlite.h"

namespace engine {

namespace {

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS events ("
    " id INTEGER PRIMARY KEY,"
    " time REAL NOT NULL,"
    " source TEXT NOT NULL,"
    " name TEXT NOT NULL,"
    " data TEXT NOT NULL)";
constexpr const char* kInsert = "INSERT INTO events (time, source, name, data) VALUES (?, ?, ?, ?)";
// The inserts give no id, so SQLite assigns one above the largest in the table, and sorting by id
// returns the order of insertion even where times are equal or run backwards.
constexpr const char* kSelect = "SELECT time, source, name, data FROM events ORDER BY id";

std::string Text(sqlite3_stmt* statement, int column) {
  // The text is fetched before its byte count, so that the count is that of the UTF-8 form. Using
  // the count keeps embedded NULs.
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
  return text == nullptr
             ? std::string()
             : std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement, column)));
}

}  // namespace

// Members are destroyed in reverse order, so the statement is finalized before its connection
// closes. It stays null in a log opened for reading.
struct EventLog::Connection {
  SqliteDb db;
  SqliteStatement insert;
};

EventLog::EventLog(std::unique_ptr<Connection> connection, std::filesystem::path file,
                   bool readOnly)
    : connection_(std::move(connection)), file_(std::move(file)), readOnly_(readOnly) {}

EventLog::~EventLog() {
  // This runs while the connection is still open. If the write fails, the error is logged and the
  // pending records are lost with the object.
  if (!readOnly_) Flush();
}

namespace {

// Opens the connection and prepares it; the error text when it cannot be used as a log.
std::unique_ptr<EventLog::Connection> Connect(const std::string& path, bool readOnly,
                                              std::string& error) {
  auto connection = std::make_unique<EventLog::Connection>();
  const int flags = (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) |
                    SQLITE_OPEN_NOMUTEX;
  sqlite3* raw = nullptr;
  const int opened = sqlite3_open_v2(path.c_str(), &raw, flags, nullptr);
  // SQLite usually hands out a handle even when opening fails, and it has to be closed too. Owning
  // it before the check covers both outcomes and keeps it alive while the error text is read.
  connection->db.reset(raw);
  if (opened != SQLITE_OK) {
    error = SqliteError(raw);
    return nullptr;
  }
  // A lock held by another connection is waited for up to a second before a call fails as busy.
  sqlite3_busy_timeout(raw, 1000);
  if (!readOnly) {
    // WAL keeps a reader (the report) from blocking the game; NORMAL still makes each
    // committed batch survive the process being killed.
    if (!SqliteExec(raw, "PRAGMA journal_mode = WAL") ||
        !SqliteExec(raw, "PRAGMA synchronous = NORMAL") || !SqliteExec(raw, kSchema)) {
      error = SqliteError(raw);
      return nullptr;
    }
    sqlite3_stmt* insert = nullptr;
    // The table must exist before this compiles. CREATE TABLE IF NOT EXISTS accepts an events
    // table of another shape, so this is also where one without these columns is turned down.
    if (sqlite3_prepare_v2(raw, kInsert, -1, &insert, nullptr) != SQLITE_OK) {
      error = SqliteError(raw);
      return nullptr;
    }
    connection->insert.reset(insert);
  } else {
    sqlite3_stmt* probe = nullptr;
    // Compiling the query is enough to show that the file is a database with the expected table
    // and columns; no row is read.
    if (sqlite3_prepare_v2(raw, kSelect, -1, &probe, nullptr) != SQLITE_OK) {
      error = SqliteError(raw);
      return nullptr;
    }
    sqlite3_finalize(probe);
  }
  return connection;
}

}  // namespace

std::unique_ptr<EventLog> EventLog::Open(const std::filesystem::path& file) {
  std::string error;
  auto connection = Connect(file.string(), false, error);
  if (!connection) {
    Log::Error("event log " + file.string() + " cannot be used: " + error);
    return nullptr;
  }
  return std::unique_ptr<EventLog>(new EventLog(std::move(connection), file, false));
}

std::unique_ptr<EventLog> EventLog::OpenForReading(const std::filesystem::path& file) {
  std::error_code code;
  // With the error code passed in, a check that fails does not throw; it ends here like a missing
  // file.
  if (!std::filesystem::exists(file, code)) return nullptr;
  std::string error;
  auto connection = Connect(file.string(), true, error);
  if (!connection) {
    Log::Error("event log " + file.string() + " cannot be read: " + error);
    return nullptr;
  }
  return std::unique_ptr<EventLog>(new EventLog(std::move(connection), file, true));
}

std::unique_ptr<EventLog> EventLog::OpenInMemory() {
  std::string error;
  auto connection = Connect(":memory:", false, error);
  if (!connection) {
    Log::Error("an event log in memory cannot be made: " + error);
    return nullptr;
  }
  return std::unique_ptr<EventLog>(new EventLog(std::move(connection), {}, false));
}

void EventLog::Append(double time, std::string_view source, std::string_view name,
                      std::string_view data) {
  // Done before the sizes are taken, so that the record measures the replacement text.
  if (data.empty()) data = "{}";
  // Offsets stay valid when text_ reallocates, where pointers would not. Appending "ui", "click"
  // and no data to an empty buffer gives "uiclick{}", with source at 0 (2 bytes), name at 2 (5)
  // and data at 7 (2).
  PendingRecord record{time, text_.size(), source.size(), 0, name.size(), 0, data.size()};
  text_.append(source);
  record.name = text_.size();
  text_.append(name);
  record.data = text_.size();
  text_.append(data);
  pending_.push_back(record);
}

bool EventLog::Flush() {
  if (pending_.empty() || readOnly_) return true;
  sqlite3* db = connection_->db.get();
  sqlite3_stmt* insert = connection_->insert.get();
  const auto fail = [&] {
    // The reason is copied first because the calls below replace the connection's last error. The
    // rollback removes the rows already inserted, so a retry over the untouched pending records
    // does not store them twice.
    const std::string reason = SqliteError(db);
    sqlite3_reset(insert);
    SqliteExec(db, "ROLLBACK");
    Log::Error("event log " + (file_.empty() ? std::string("in memory") : file_.string()) + ": " +
               std::to_string(pending_.size()) + " events are not written yet: " + reason);
    return false;
  };
  if (!SqliteExec(db, "BEGIN")) return fail();
  const std::string_view text = text_;
  for (const PendingRecord& record : pending_) {
    sqlite3_bind_double(insert, 1, record.time);
    // The text is bound without a copy, so text_ must not change until the row has been stepped.
    SqliteBindText(insert, 2, text.substr(record.source, record.sourceSize));
    SqliteBindText(insert, 3, text.substr(record.name, record.nameSize));
    SqliteBindText(insert, 4, text.substr(record.data, record.dataSize));
    if (sqlite3_step(insert) != SQLITE_DONE) return fail();
    // A statement has to be reset before it takes new bindings for the next record.
    sqlite3_reset(insert);
  }
  if (!SqliteExec(db, "COMMIT")) return fail();
  // Clearing only after the commit is what lets a failed batch be tried again.
  pending_.clear();
  text_.clear();
  return true;
}

std::vector<EventLogRecord> EventLog::ReadAll() const {
  std::vector<EventLogRecord> records;
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(connection_->db.get(), kSelect, -1, &raw, nullptr) != SQLITE_OK) {
    Log::Error("event log " + file_.string() +
               " cannot be read: " + SqliteError(connection_->db.get()));
    return records;
  }
  // Owns the statement from here on, so it is finalized on return, before the connection can
  // close.
  SqliteStatement select(raw);
  while (sqlite3_step(raw) == SQLITE_ROW) {
    records.push_back({sqlite3_column_double(raw, 0), Text(raw, 1), Text(raw, 2), Text(raw, 3)});
  }
  return records;
}

size_t EventLog::Count() const {
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(connection_->db.get(), "SELECT count(*) FROM events", -1, &raw, nullptr) !=
      SQLITE_OK) {
    // A failed query counts as zero and, unlike in ReadAll, logs nothing.
    return 0;
  }
  SqliteStatement count(raw);
  return sqlite3_step(raw) == SQLITE_ROW ? static_cast<size_t>(sqlite3_column_int64(raw, 0)) : 0;
}

}  // namespace engine
