#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// One row of an event log: when, who sent it, what it was, and its details as JSON text.
struct EventLogRecord {
  double time = 0.0;  // seconds since the Unix epoch, UTC
  std::string source;
  std::string name;
  std::string data;  // JSON text; "{}" when the event had none
};

// An append-only log of events in its own SQLite file. Appends are kept in memory until Flush,
// which writes all of them in one transaction: a reader (or a crash) sees every flushed batch
// whole and nothing of a batch that was not flushed. Nothing is ever updated or deleted. Rows
// are written through bound parameters, so any text is stored exactly. One thread at a time.
class EventLog {
 public:
  // Opens or creates the log at `file`. What is there and cannot be trusted as this log (bytes
  // of no database, a file cut short, a directory, another program's database) is kept aside
  // as `file`.corrupt-<UTC time of `now`>, as it was, and a fresh log starts in its place, said
  // in one warning line. A log is never written into a database it did not make. nullptr when
  // no log can be used at `file` (no permission, the bad file cannot be moved, …): after one
  // error line naming it, or, given `problem`, with the reason there for the caller's line.
  static std::unique_ptr<EventLog> Open(
      const std::filesystem::path& file,
      std::chrono::system_clock::time_point now = std::chrono::system_clock::now(),
      std::string* problem = nullptr);
  // Opens an existing log for reading only; nullptr (and no line) when the file does not exist,
  // nullptr with one error line when it is not a log.
  static std::unique_ptr<EventLog> OpenForReading(const std::filesystem::path& file);
  static std::unique_ptr<EventLog> OpenInMemory();

  // Flushes what is still pending.
  ~EventLog();
  EventLog(const EventLog&) = delete;
  EventLog& operator=(const EventLog&) = delete;

  // Copies the texts: the caller's buffers may be reused at once. Pending records share one
  // buffer, so a frame of events costs no allocation once the buffer has grown to fit.
  void Append(double time, std::string_view source, std::string_view name, std::string_view data);
  void Append(const EventLogRecord& record) {
    Append(record.time, record.source, record.name, record.data);
  }
  size_t Pending() const { return pending_.size(); }
  // Writes the pending records in one transaction. False, after one error line, when they
  // could not be written; they stay pending for the next try.
  bool Flush();

  // The flushed records, oldest first.
  std::vector<EventLogRecord> ReadAll() const;
  size_t Count() const;
  const std::filesystem::path& File() const { return file_; }

  // Opaque: keeps SQLite out of this header.
  struct Connection;

 private:
  EventLog(std::unique_ptr<Connection> connection, std::filesystem::path file, bool readOnly);

  struct PendingRecord {
    double time;
    size_t source, sourceSize, name, nameSize, data, dataSize;  // offsets into text_
  };

  std::unique_ptr<Connection> connection_;
  std::vector<PendingRecord> pending_;
  std::string text_;
  std::filesystem::path file_;
  bool readOnly_ = false;
};

}  // namespace engine
