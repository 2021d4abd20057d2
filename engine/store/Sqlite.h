#pragma once

#include <sqlite3.h>

#include <memory>
#include <string>
#include <string_view>

namespace engine {

// Owning handles for SQLite objects. Statements must be finalized before their connection is
// closed; declaring them after the connection in a class gets that order for free.
struct SqliteCloser {
  void operator()(sqlite3* db) const;
};
struct SqliteFinalizer {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using SqliteDb = std::unique_ptr<sqlite3, SqliteCloser>;
using SqliteStatement = std::unique_ptr<sqlite3_stmt, SqliteFinalizer>;

// The last error on the connection, in SQLite's words (the text the store puts in its logs).
std::string SqliteError(sqlite3* db);

// Runs constant SQL without results; on failure returns false and leaves the error on `db`.
bool SqliteExec(sqlite3* db, const char* sql);

// Binds bytes as TEXT with their exact length, so embedded NULs survive. An empty view may
// have no data pointer, which SQLite would store as NULL rather than as empty text.
int SqliteBindText(sqlite3_stmt* statement, int index, std::string_view text);

}  // namespace engine
