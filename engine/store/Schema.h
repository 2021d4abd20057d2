#pragma once

#include <sqlite3.h>

#include <span>
#include <string>

namespace engine {

// One step of the store's file layout. A file records the last step applied in
// PRAGMA user_version; steps are never edited once shipped, only appended.
struct StoreMigration {
  int version;      // the user_version the file has once this step is applied
  const char* sql;  // constant statements, run together
};

// Every step this build knows, oldest first.
std::span<const StoreMigration> StoreMigrations();

// The version a file has once every known step is applied.
int CurrentStoreVersion();

// Applies the steps of `migrations` newer than the file's version, all in one transaction:
// a file is either fully at the newest version or left exactly as it was. Returns SQLITE_OK,
// or the failing step's (extended) code with SQLite's message in `error`; the rollback that
// follows a failure would otherwise hide both from the caller.
int MigrateStore(sqlite3* db, std::span<const StoreMigration> migrations, std::string& error);

// PRAGMA user_version, or -1 when it cannot be read (the error stays on `db`).
int ReadUserVersion(sqlite3* db);

}  // namespace engine
