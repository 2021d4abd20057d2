#include "engine/store/Schema.h"

#include <fmt/format.h>

#include "engine/store/Sqlite.h"

namespace engine {
namespace {

// WITHOUT ROWID keeps each entry in the key's own b-tree: one lookup per read and one tree to
// update per write, instead of a rowid table plus a separate index on the key. The value
// column has no declared type so SQLite keeps each value exactly as bound.
constexpr StoreMigration kMigrations[] = {
    {1,
     "CREATE TABLE entries ("
     "key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID"},
};

}  // namespace

std::span<const StoreMigration> StoreMigrations() {
  return kMigrations;
}

int CurrentStoreVersion() {
  return kMigrations[std::size(kMigrations) - 1].version;
}

int ReadUserVersion(sqlite3* db) {
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &raw, nullptr) != SQLITE_OK) return -1;
  SqliteStatement statement(raw);
  if (sqlite3_step(raw) != SQLITE_ROW) return -1;
  return sqlite3_column_int(raw, 0);
}

int MigrateStore(sqlite3* db, std::span<const StoreMigration> migrations, std::string& error) {
  // IMMEDIATE takes the write lock before reading the version, so two games starting at once
  // cannot both decide to apply the same step.
  if (!SqliteExec(db, "BEGIN IMMEDIATE")) {
    error = SqliteError(db);
    return sqlite3_extended_errcode(db);
  }
  const auto fail = [&] {
    error = SqliteError(db);
    const int code = sqlite3_extended_errcode(db);
    SqliteExec(db, "ROLLBACK");
    return code;
  };
  const int from = ReadUserVersion(db);
  if (from < 0) return fail();
  for (const StoreMigration& migration : migrations) {
    if (migration.version <= from) continue;
    if (!SqliteExec(db, migration.sql)) return fail();
    // PRAGMA takes no bound parameters; the number is our own constant, never input.
    const std::string stamp = fmt::format("PRAGMA user_version = {}", migration.version);
    if (!SqliteExec(db, stamp.c_str())) return fail();
  }
  if (!SqliteExec(db, "COMMIT")) return fail();
  return SQLITE_OK;
}

}  // namespace engine
