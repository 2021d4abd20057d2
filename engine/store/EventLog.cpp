/*
 * Keeps a log of events in an SQLite table, buffering them in memory and writing them in batches.
 * Append only adds to text_ and pending_; Flush writes both out in one transaction, and the
 * destructor flushes what is left. Open inspects the path, then the content, and moves an unusable
 * file aside before starting a fresh one. OpenForReading and OpenInMemory take the shorter way
 * through Connect. ReadAll and Count ask the database alone, so events still waiting for a Flush
 * do not show in them.
 */
#include "engine/store/EventLog.h"

#include <fmt/format.h>

#include <optional>
#include <string_view>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/store/DatabaseFile.h"
#include "engine/store/Sqlite.h"

namespace engine {

namespace {

// IF NOT EXISTS lets this run each time a log is opened for writing. SQLite fills in id itself,
// since kInsert leaves it out.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS events ("
    " id INTEGER PRIMARY KEY,"
    " time REAL NOT NULL,"
    " source TEXT NOT NULL,"
    " name TEXT NOT NULL,"
    " data TEXT NOT NULL)";
// Flush binds parameters 1 to 4 in this order, and ReadAll takes columns 0 to 3 in the order of
// kSelect; a column moved in either has to move there too.
constexpr const char* kInsert = "INSERT INTO events (time, source, name, data) VALUES (?, ?, ?, ?)";
constexpr const char* kSelect = "SELECT time, source, name, data FROM events ORDER BY id";

// The length comes from SQLite rather than from a terminator, so text with a zero byte inside
// survives. A NULL column reads as an empty string.
std::string Text(sqlite3_stmt* statement, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
  return text == nullptr
             ? std::string()
             : std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement, column)));
}

}  // namespace

// The order of the members matters: insert is destroyed before db, and a statement has to be
// finalized before its connection closes.
struct EventLog::Connection {
  SqliteDb db;
  SqliteStatement insert;
};

EventLog::EventLog(std::unique_ptr<Connection> connection, std::filesystem::path file,
                   bool readOnly)
    : connection_(std::move(connection)), file_(std::move(file)), readOnly_(readOnly) {}

EventLog::~EventLog() {
  // The body runs before connection_ is destroyed, so the last batch still has its statement.
  if (!readOnly_) Flush();
}

namespace {

// Opens the connection and prepares it; the error text when it cannot be used as a log.
std::unique_ptr<EventLog::Connection> Connect(const std::string& path, bool readOnly,
                                              std::string& error) {
  auto connection = std::make_unique<EventLog::Connection>();
  // Without SQLite's own mutex a connection, and so the log on it, must not be used by two threads
  // at once.
  const int flags = (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) |
                    SQLITE_OPEN_NOMUTEX;
  sqlite3* raw = nullptr;
  const int opened = sqlite3_open_v2(path.c_str(), &raw, flags, nullptr);
  // SQLite usually hands back a handle even when opening fails. Owning it before the check keeps
  // it alive for the error text and closes it on the early return.
  connection->db.reset(raw);
  if (opened != SQLITE_OK) {
    error = SqliteError(raw);
    return nullptr;
  }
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
    if (sqlite3_prepare_v2(raw, kInsert, -1, &insert, nullptr) != SQLITE_OK) {
      error = SqliteError(raw);
      return nullptr;
    }
    connection->insert.reset(insert);
  } else {
    sqlite3_stmt* probe = nullptr;
    // Preparing compiles the query against the schema, so a file without an events table, or
    // without these columns, is refused here and not at the first ReadAll.
    if (sqlite3_prepare_v2(raw, kSelect, -1, &probe, nullptr) != SQLITE_OK) {
      error = SqliteError(raw);
      return nullptr;
    }
    sqlite3_finalize(probe);
  }
  return connection;
}

}  // namespace

namespace {

using database_file::Inspection;
using database_file::Verdict;

// Marks a file as this log (PRAGMA application_id), so that another program's database is
// never taken for one: "AxEv".
constexpr int kApplicationId = 0x41784576;

// SQLITE_OK means a row was read and value is set. With no row the result is SQLITE_DONE, which
// callers treat as a failure, and value stays as it was.
int QueryInt(sqlite3* db, const char* sql, int& value) {
  sqlite3_stmt* raw = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
  SqliteStatement statement(raw);
  if (rc != SQLITE_OK) return rc;
  rc = sqlite3_step(raw);
  if (rc != SQLITE_ROW) return rc;
  value = sqlite3_column_int(raw, 0);
  return SQLITE_OK;
}

// What is at the log's path, before SQLite touches it.
Inspection InspectPath(const std::filesystem::path& file) {
  std::error_code error;
  const std::filesystem::file_type type = std::filesystem::status(file, error).type();
  // Nothing there counts as Ready, because ConnectForWriting creates the file.
  if (type == std::filesystem::file_type::not_found) return {};
  if (type == std::filesystem::file_type::directory) {
    return {Verdict::Unusable, "it is a directory", 0};
  }
  if (type != std::filesystem::file_type::regular) {
    return {Verdict::Unusable, "it is not a regular file", 0};
  }
  return database_file::InspectHeader(file);
}

// Whether the open file is this log, an empty database to make one in, or something else.
// Reads only: a file that is refused stays exactly as it was found.
Inspection InspectContent(sqlite3* db) {
  int id = 0;
  int tables = 0;
  int events = 0;
  if (QueryInt(db, "PRAGMA application_id", id) != SQLITE_OK ||
      QueryInt(db, "SELECT count(*) FROM sqlite_schema", tables) != SQLITE_OK ||
      QueryInt(db, "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = 'events'",
               events) != SQLITE_OK) {
    return database_file::FromError(db);
  }
  // A database without mark or content is one to make a log in; the table and the mark are added
  // after this check.
  if (id == 0 && tables == 0) return {};
  if (id != 0 && id != kApplicationId) {
    return {Verdict::Unusable,
            fmt::format("it is another program's database (application id {})", id), 0};
  }
  // Logs from before the mark hold the events table and nothing else.
  if (events != 1 || tables != 1) {
    // The count over sqlite_schema includes indexes, views and triggers, so a single index added
    // to events makes it 2 and the file is refused.
    return {Verdict::Unusable, "it holds tables that are not the log's", 0};
  }
  // The statements are compiled but never stepped, so nothing is written. A missing column gives
  // SQLITE_ERROR, which here speaks about the table's shape and so makes the file unusable, not
  // merely failed.
  for (const char* sql : {kInsert, kSelect}) {
    sqlite3_stmt* raw = nullptr;
    const int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    sqlite3_finalize(raw);
    if (rc != SQLITE_OK) {
      if (database_file::MeansUnusable(rc) || (rc & 0xff) == SQLITE_ERROR) {
        return {Verdict::Unusable, "its events table is not the log's (" + SqliteError(db) + ")",
                0};
      }
      return database_file::FromError(db);
    }
  }
  // The newest rows sit in the file's last pages, where a file cut short is missing them.
  int newest = 0;
  // The value itself is not used, only whether the pages could be read. As id is the rowid, SQLite
  // finds the maximum by going down the end of the table instead of scanning it, and coalesce
  // gives an empty table a 0.
  if (const int rc = QueryInt(db, "SELECT coalesce(max(id), 0) FROM events", newest);
      rc != SQLITE_OK) {
    return database_file::FromError(db);
  }
  return {};
}

// Opens the file for appending once it has passed; nullptr with the verdict otherwise, every
// side file this attempt made removed again.
std::unique_ptr<EventLog::Connection> ConnectForWriting(const std::filesystem::path& file,
                                                        Inspection& inspection) {
  using database_file::Exists;
  using database_file::WithSuffix;
  // Both must be noted before SQLite opens the file, since it may create them; refuse removes only
  // what was not there before.
  const bool hadLog = Exists(WithSuffix(file, "-wal"));
  const bool hadIndex = Exists(WithSuffix(file, "-shm"));
  auto connection = std::make_unique<EventLog::Connection>();
  sqlite3* raw = nullptr;
  const int opened = sqlite3_open_v2(
      file.c_str(), &raw,
      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE,
      nullptr);
  connection->db.reset(raw);
  // The verdict is built from the open connection before this runs; then the connection is closed,
  // and only then are side files removed. A new -wal goes only if it is empty, since one with
  // content may hold commits.
  const auto refuse = [&](Inspection why) -> std::unique_ptr<EventLog::Connection> {
    inspection = std::move(why);
    connection.reset();
    std::error_code error;
    if (!hadLog && std::filesystem::file_size(WithSuffix(file, "-wal"), error) == 0 && !error) {
      database_file::RemoveQuietly(WithSuffix(file, "-wal"));
    }
    if (!hadIndex) database_file::RemoveQuietly(WithSuffix(file, "-shm"));
    return nullptr;
  };
  if (opened != SQLITE_OK) return refuse(database_file::FromError(raw));
  sqlite3_busy_timeout(raw, 1000);
  // Until the file has passed, closing must not write a -wal into it.
  sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  if (Inspection content = InspectContent(raw); content.verdict != Verdict::Ready) {
    return refuse(std::move(content));
  }
  // WAL keeps a reader (the report) from blocking the game; NORMAL still makes each committed
  // batch survive the process being killed.
  const std::string mark = fmt::format("PRAGMA application_id = {}", kApplicationId);
  // The table goes in before the mark. A process killed between the two leaves id 0 and a lone
  // events table, which InspectContent accepts; a mark without the table would be refused at the
  // next start.
  if (!SqliteExec(raw, "PRAGMA journal_mode = WAL") ||
      !SqliteExec(raw, "PRAGMA synchronous = NORMAL") || !SqliteExec(raw, kSchema) ||
      !SqliteExec(raw, mark.c_str())) {
    return refuse(database_file::FromError(raw));
  }
  sqlite3_stmt* insert = nullptr;
  if (sqlite3_prepare_v2(raw, kInsert, -1, &insert, nullptr) != SQLITE_OK) {
    return refuse(database_file::FromError(raw));
  }
  connection->insert.reset(insert);
  // The file has passed, so closing may again move the -wal's content into it.
  sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  return connection;
}

}  // namespace

// A first round that finds the file unusable moves it aside, and the second creates a new one at
// the same path. A caller that passes problem gets the reason for a failure there; the line about
// a file kept aside is still logged when the fresh log opens.
std::unique_ptr<EventLog> EventLog::Open(const std::filesystem::path& file,
                                         std::chrono::system_clock::time_point now,
                                         std::string* problem) {
  const auto fail = [&](std::string why) -> std::unique_ptr<EventLog> {
    if (problem != nullptr) {
      *problem = std::move(why);
    } else {
      Log::Error(why);
    }
    return nullptr;
  };
  std::string keptAside;  // the line about a bad file moved out of the way, said once it is over
  for (int attempt = 0;; ++attempt) {
    Inspection inspection = InspectPath(file);
    std::unique_ptr<Connection> connection;
    // On refusal this overwrites inspection, so the checks below see the latest verdict whichever
    // step gave it.
    if (inspection.verdict == Verdict::Ready) connection = ConnectForWriting(file, inspection);
    if (connection) {
      if (!keptAside.empty()) Log::Error(keptAside + ", started a fresh log");
      return std::unique_ptr<EventLog>(new EventLog(std::move(connection), file, false));
    }
    const std::string where = "event log " + file.string();
    // A Failed file may be fine and stays in place. A second refusal ends the loop too, so at most
    // one file is moved aside per call.
    if (inspection.verdict == Verdict::Failed || attempt > 0) {
      return fail(fmt::format("{}{} cannot be used ({})", keptAside.empty() ? "" : keptAside + "; ",
                              keptAside.empty() ? where : "the fresh one", inspection.reason));
    }
    std::string error;
    // No connection is open at this point, as KeepAside requires: refuse has closed it, or none
    // was made.
    const std::optional<std::filesystem::path> aside = database_file::KeepAside(file, now, error);
    if (!aside) {
      return fail(
          fmt::format("{} is not a usable log ({}); it could not be kept aside ({}) and was "
                      "left untouched",
                      where, inspection.reason, error));
    }
    keptAside = fmt::format("{} is not a usable log ({}); kept aside as {}", where,
                            inspection.reason, aside->string());
  }
}

std::unique_ptr<EventLog> EventLog::OpenForReading(const std::filesystem::path& file) {
  std::error_code code;
  // A missing file gives nullptr without a log line, while one that exists but cannot be read is
  // reported.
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
  // The empty path is what makes Flush call this log "in memory" in its error line.
  return std::unique_ptr<EventLog>(new EventLog(std::move(connection), {}, false));
}

void EventLog::Append(double time, std::string_view source, std::string_view name,
                      std::string_view data) {
  if (data.empty()) data = "{}";
  // Records hold offsets into text_, not views, because text_ may move as it grows. From an empty
  // buffer, source "ui", name "click" and data "{}" start at 0, 2 and 7, and text_ ends up 9 long.
  PendingRecord record{time, text_.size(), source.size(), 0, name.size(), 0, data.size()};
  text_.append(source);
  record.name = text_.size();
  text_.append(name);
  record.data = text_.size();
  text_.append(data);
  pending_.push_back(record);
}

// Either the whole batch is committed or none of it. After a failure pending_ and text_ are kept,
// so the next call tries the same events again, with any appended since, and the rollback keeps
// them from being stored twice.
bool EventLog::Flush() {
  if (pending_.empty() || readOnly_) return true;
  sqlite3* db = connection_->db.get();
  sqlite3_stmt* insert = connection_->insert.get();
  const auto fail = [&] {
    // Read first, because the reset and the ROLLBACK would replace the connection's last error.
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
    SqliteBindText(insert, 2, text.substr(record.source, record.sourceSize));
    SqliteBindText(insert, 3, text.substr(record.name, record.nameSize));
    SqliteBindText(insert, 4, text.substr(record.data, record.dataSize));
    if (sqlite3_step(insert) != SQLITE_DONE) return fail();
    // A stepped statement must be reset before it can be bound again; the next round replaces all
    // four values.
    sqlite3_reset(insert);
  }
  if (!SqliteExec(db, "COMMIT")) return fail();
  // Cleared only after the commit, and together, since the records' offsets mean nothing without
  // this text.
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
  SqliteStatement select(raw);
  // Rows come in id order, which is the order they were appended in.
  while (sqlite3_step(raw) == SQLITE_ROW) {
    records.push_back({sqlite3_column_double(raw, 0), Text(raw, 1), Text(raw, 2), Text(raw, 3)});
  }
  return records;
}

size_t EventLog::Count() const {
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(connection_->db.get(), "SELECT count(*) FROM events", -1, &raw, nullptr) !=
      SQLITE_OK) {
    // A count that cannot be read is 0, the same as an empty log, and nothing is logged.
    return 0;
  }
  SqliteStatement count(raw);
  return sqlite3_step(raw) == SQLITE_ROW ? static_cast<size_t>(sqlite3_column_int64(raw, 0)) : 0;
}

}  // namespace engine
