#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/store/Sqlite.h"

namespace engine {

// How Store::Open found the file, for a caller that wants to tell the player.
enum class StoreOpening {
  Opened,          // the file was usable (or new)
  RestoredBackup,  // the file was unusable and was kept aside; the last good copy came back
  StartedEmpty,    // the file was unusable and was kept aside; no usable last good copy
  MemoryOnly,      // the file could not be used at all; nothing persists this session
};

// The player's settings and progress flags: typed values under arbitrary byte-string keys,
// in prefs.db inside the data directory. Each write is committed before it returns. Reads of
// an absent key, or of a key holding another type, give the caller's default. One thread at a
// time: the connection is opened without SQLite's own locking to keep each call cheap.
class Store {
 public:
  static constexpr std::string_view kFileName = "prefs.db";
  static constexpr std::string_view kBackupName = "prefs.db.bak";

  // Opens (creating it when missing) prefs.db in `directory`, which must exist. A file that
  // is not a usable store is kept aside as prefs.db.corrupt-<UTC time of `now`> and replaced
  // by the last good copy, or an empty store, with one error line. Never returns null: when
  // the directory cannot hold a store at all, the store lives in memory for this session.
  static std::unique_ptr<Store> Open(
      const std::filesystem::path& directory,
      std::chrono::system_clock::time_point now = std::chrono::system_clock::now());
  // A store that lives and dies with the object, for tests and tools.
  static std::unique_ptr<Store> OpenInMemory();

  ~Store();
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  // False, after one error line naming the key, when the write could not be committed; the
  // previous value, if any, is then still in place.
  bool SetInt(std::string_view key, int value);
  bool SetFloat(std::string_view key, float value);  // bit-exact, NaN payloads included
  bool SetString(std::string_view key, std::string_view value);

  int GetInt(std::string_view key, int fallback = 0) const;
  float GetFloat(std::string_view key, float fallback = 0.f) const;
  std::string GetString(std::string_view key, std::string_view fallback = "") const;

  bool HasKey(std::string_view key) const;
  // True when the key is gone afterwards, including when it was never there.
  bool DeleteKey(std::string_view key);
  bool DeleteAll();

  StoreOpening Opening() const { return opening_; }
  // prefs.db's path; empty for a store in memory.
  const std::filesystem::path& File() const { return file_; }

 private:
  enum class ValueType : int { Int = 1, Float = 2, String = 3 };
  struct Attempt;

  explicit Store(SqliteDb db);
  static Attempt TryOpen(const std::filesystem::path& file);
  static std::unique_ptr<Store> InMemory(StoreOpening opening);
  int PrepareStatements(std::string& error);
  void KeepLastGoodCopy(const std::filesystem::path& backup);
  bool Put(std::string_view key, ValueType type, sqlite3_int64 number, std::string_view text);
  // Steps select_ onto the key's row when it holds `type` stored as SQLite's `storage` class;
  // the caller reads the value, then resets the statement.
  bool Find(std::string_view key, ValueType type, int storage) const;
  // The one error line of a failed call, with SQLite's reason.
  void ReportFailure(std::string_view action, std::optional<std::string_view> key) const;

  SqliteDb db_;
  SqliteStatement upsert_;
  SqliteStatement select_;
  SqliteStatement exists_;
  SqliteStatement delete_;
  SqliteStatement deleteAll_;
  std::filesystem::path file_;
  StoreOpening opening_ = StoreOpening::Opened;
};

}  // namespace engine
