#include "engine/store/Sqlite.h"

#include <cassert>

namespace engine {

void SqliteCloser::operator()(sqlite3* db) const {
  // sqlite3_close rather than close_v2: a connection left open as a zombie would keep the
  // file and its -wal in use while the store thinks it may move them.
  [[maybe_unused]] const int rc = sqlite3_close(db);
  assert(rc == SQLITE_OK && "statements must be finalized before their connection closes");
}

std::string SqliteError(sqlite3* db) {
  if (db == nullptr) return "out of memory";
  return sqlite3_errmsg(db);
}

bool SqliteExec(sqlite3* db, const char* sql) {
  return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

int SqliteBindText(sqlite3_stmt* statement, int index, std::string_view text) {
  const char* data = text.data() != nullptr ? text.data() : "";
  return sqlite3_bind_text64(statement, index, data, text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

}  // namespace engine
