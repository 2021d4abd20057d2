#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/EngineService.h"

namespace engine {

// How Store::Open found the file, for a caller that wants to tell the player.
enum class StoreOpening {
  Opened,          // the file was usable (or new)
  RestoredBackup,  // the file was unusable and was kept aside; the last good copy came back
  StartedEmpty,    // the file was unusable and was kept aside; no usable last good copy
  MemoryOnly,      // the file could not be used at all; nothing persists this session
};

// What a key holds. Unknown is a row no typed read accepts (a file edited by hand).
enum class StoredType { Absent, Int, Float, String, Unknown };

// The player's settings and progress flags: typed values under arbitrary byte-string keys,
// in prefs.db inside the data directory. Each write is committed before it returns, unless a
// Batch is open (below). Reads of an absent key, or of a key holding another type, give the
// caller's default; a write over a value of another type (a damaged or hand-edited save) first
// keeps that value under "<key>.unreadable", with a warning, so that nothing the player had is
// lost to a misread. One thread at a time: the connection is opened without SQLite's own locking
// to keep each call cheap.
class Store final : public EngineService {
 public:
  // What one moment of the game changes, kept together: the writes made while a batch lives
  // wait in one transaction, committed as the outermost batch ends. A process killed before
  // then keeps none of them; a batch left by an exception drops its own writes (those of a
  // batch around it still commit). Reads meanwhile see the batch's writes. A batch opened
  // inside another joins it. Only for the span of one call: a batch must not outlive the
  // frame it was opened in, nor the store.
  class Batch {
   public:
    explicit Batch(Store& store);
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

   private:
    Store& store_;
    int exceptions_;
    int writesBefore_;
    int depth_;  // 1 for the outermost
  };

  static constexpr std::string_view kFileName = "prefs.db";
  static constexpr std::string_view kBackupName = "prefs.db.bak";
  static constexpr std::string_view kUnreadableSuffix = ".unreadable";

  // Opens (creating it when missing) prefs.db in `directory`, which must exist. A file that
  // is not a usable store is kept aside as prefs.db.corrupt-<UTC time of `now`> and replaced
  // by the last good copy, or an empty store, with one error line; so is a missing or empty
  // file beside a last good copy, which is what a lost file looks like. Never returns null:
  // when the directory cannot hold a store at all, the store lives in memory for this session.
  //
  // Given `problem`, a store that can only live in memory says nothing: the reason is left
  // there for a caller that says more in its own line.
  //
  // Open does not write the last good copy (prefs.db.bak) itself: the copy syncs the disk
  // several times, and the player is waiting for the first frame. StartLastGoodCopy makes it
  // on a worker thread with its own connection. A session that ends before then keeps the
  // previous copy, which is still good.
  static std::unique_ptr<Store> Open(
      const std::filesystem::path& directory,
      std::chrono::system_clock::time_point now = std::chrono::system_clock::now(),
      std::string* problem = nullptr);
  // A store that lives and dies with the object, for tests and tools.
  static std::unique_ptr<Store> OpenInMemory();

  ~Store() override;
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  // False, after one error line naming the key, when the write could not be committed; the
  // previous value, if any, is then still in place. Inside a batch, true means the write joined
  // it; the batch's end commits it with the others, or says in one line that none is kept.
  bool SetInt(std::string_view key, int value);
  bool SetFloat(std::string_view key, float value);  // bit-exact, NaN payloads included
  bool SetString(std::string_view key, std::string_view value);

  int GetInt(std::string_view key, int fallback = 0) const;
  float GetFloat(std::string_view key, float fallback = 0.f) const;
  std::string GetString(std::string_view key, std::string_view fallback = "") const;

  bool HasKey(std::string_view key) const;
  // One read, whatever the key holds.
  StoredType TypeOf(std::string_view key) const;
  // True when the key is gone afterwards, including when it was never there.
  bool DeleteKey(std::string_view key);
  bool DeleteAll();

  // Copies the file as it is now over prefs.db.bak, on a worker thread, when this session's
  // file passed its checks and no copy was made yet; otherwise does nothing. The store stays
  // usable meanwhile: a reader of a write-ahead log sees one consistent snapshot.
  void StartLastGoodCopy();
  // Waits for a copy that was started and reports how it went (one error line if it failed).
  // The destructor does this too.
  void FinishLastGoodCopy();
  // For the frame loop: the first call starts the copy, a later one reports it once it is done
  // without waiting.
  void OnFrameEnd() override;

  // Hears the key of every write just after it is applied (inside a batch: before the batch
  // commits). A test stops the process there, as the system stops a game in the background.
  void SetWriteListener(std::function<void(std::string_view key)> listener) {
    writeListener_ = std::move(listener);
  }

  StoreOpening Opening() const { return opening_; }
  // prefs.db's path; empty for a store in memory.
  const std::filesystem::path& File() const { return file_; }

 private:
  // The connection and its statements live in the source file, so that nothing which
  // includes this header sees SQLite.
  struct Impl;
  struct Attempt;
  struct CopyJob;

  explicit Store(std::unique_ptr<Impl> impl);
  static Attempt TryOpen(const std::filesystem::path& file);
  static Attempt TryOpenConnection(const std::filesystem::path& file);
  static std::unique_ptr<Store> InMemory(StoreOpening opening);
  bool Put(std::string_view key, int type, std::int64_t number, std::string_view text);
  // Before a write replaces a value of another type: copies it to "<key>.unreadable".
  void KeepMistypedAside(std::string_view key);
  // Ends a statement that changes the store: a write that ran is on the disk, or in the open
  // batch; one that did not is said in one line. Returns `ran`.
  bool Changed(bool ran, std::string_view action, std::optional<std::string_view> key);
  // True while the open batch's transaction is lost, so that no write commits on its own.
  bool Refused() const;
  void EndBatch(bool dropped, int depth, int writesBefore);

  std::unique_ptr<Impl> impl_;
  std::filesystem::path file_;
  std::filesystem::path copyTo_;  // where the last good copy goes; empty once started, or never
  std::unique_ptr<CopyJob> copy_;
  StoreOpening opening_ = StoreOpening::Opened;
  std::function<void(std::string_view)> writeListener_;
  int batchDepth_ = 0;
  int batchWrites_ = 0;     // writes the open batch holds, for its error line
  bool batchLost_ = false;  // the open batch's transaction is gone; its writes are refused
};

}  // namespace engine
