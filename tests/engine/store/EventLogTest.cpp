#include "engine/store/EventLog.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sqlite3.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/store/support/TempDir.h"

namespace engine {
namespace {

// 2027-01-03 12:00:00 UTC.
const std::chrono::system_clock::time_point kNow =
    std::chrono::system_clock::from_time_t(1798977600);

// Time and the second field are the same for each event, so tests tell records apart by name and
// data.
EventLogRecord Event(std::string name, std::string data = "{}") {
  return {1.5, "kit", std::move(name), std::move(data)};
}

TEST(EventLog, RecordsWaitUntilFlushedAndComeBackInOrderExactly) {
  store_test::TempDir dir;
  const std::string awkward = std::string("{\"name\":\"O'Brien; DROP TABLE events\\u0000\"}");
  {
    auto log = EventLog::Open(dir / "events.db");
    ASSERT_NE(log, nullptr);
    log->Append(Event("first"));
    log->Append(Event("second", awkward));
    EXPECT_EQ(log->Pending(), 2u);
    EXPECT_EQ(log->Count(), 0u) << "nothing is written before the flush";
    ASSERT_TRUE(log->Flush());
    EXPECT_EQ(log->Pending(), 0u);
  }
  auto reader = EventLog::OpenForReading(dir / "events.db");
  ASSERT_NE(reader, nullptr);
  const std::vector<EventLogRecord> records = reader->ReadAll();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].name, "first");
  EXPECT_EQ(records[1].name, "second");
  EXPECT_EQ(records[1].data, awkward);
  EXPECT_DOUBLE_EQ(records[1].time, 1.5);
}

TEST(EventLog, AKilledProcessLeavesEveryFlushedBatchWholeAndNothingOfTheNext) {
  store_test::TempDir dir;
  const auto file = dir / "events.db";
  // The writer runs in a child so that it can be killed while the parent lives on to read the
  // file.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    auto log = EventLog::Open(file);
    for (int i = 0; i < 100; ++i)
      log->Append(Event("kept"));
    log->Flush();
    for (int i = 0; i < 100; ++i)
      log->Append(Event("lost"));
    // SIGKILL cannot be caught, so no destructor runs that could still write the pending events.
    std::raise(SIGKILL);  // between frames: the second batch was never flushed
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // Makes sure the child died by a signal; a normal exit would not prove anything about a kill.
  ASSERT_TRUE(WIFSIGNALED(status));
  auto reader = EventLog::OpenForReading(file);
  ASSERT_NE(reader, nullptr);
  const std::vector<EventLogRecord> records = reader->ReadAll();
  ASSERT_EQ(records.size(), 100u);
  for (const EventLogRecord& record : records)
    EXPECT_EQ(record.name, "kept");
}

TEST(EventLog, OpeningForReadingTellsAMissingFileFromOneThatIsNoLog) {
  store_test::TempDir dir;
  LogCapture capture;
  EXPECT_EQ(EventLog::OpenForReading(dir / "missing.db"), nullptr);
  EXPECT_EQ(capture.Count(LogLevel::Error), 0u);
  EXPECT_FALSE(std::filesystem::exists(dir / "missing.db")) << "reading creates nothing";

  store_test::WriteBytes(dir / "notes.db", "these are not the events you are looking for");
  EXPECT_EQ(EventLog::OpenForReading(dir / "notes.db"), nullptr);
  EXPECT_EQ(capture.Count(LogLevel::Error), 1u);
  EXPECT_EQ(store_test::ReadBytes(dir / "notes.db"), "these are not the events you are looking for")
      << "reading leaves a file that is not a log as it was";
}

// A log of a few hundred events, several pages long.
void WriteLog(const std::filesystem::path& file) {
  auto log = EventLog::Open(file);
  for (int i = 0; i < 300; ++i)
    log->Append(Event("old", R"({"padding":"a few bytes of parameters, so the pages fill"})"));
  log->Flush();
}

void Sqlite(const std::filesystem::path& file, const char* sql) {
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
  sqlite3_close(db);
}

struct Damage {
  const char* name;
  std::function<void(const std::filesystem::path&)> make;
  const char* reason;  // in the line, between the parentheses
};

const Damage kDamages[] = {
    {"RandomBytes",
     [](const std::filesystem::path& file) {
       std::string bytes(5000, '\0');
       for (size_t i = 0; i < bytes.size(); ++i)
         bytes[i] = static_cast<char>(i * 131 + 7);
       store_test::WriteBytes(file, bytes);
     },
     "file is not a database"},
    {"CutShort",
     [](const std::filesystem::path& file) {
       WriteLog(file);
       std::filesystem::resize_file(file, std::filesystem::file_size(file) / 2);
     },
     "file is cut short"},
    {"ADirectory",
     [](const std::filesystem::path& file) {
       std::filesystem::create_directories(file / "inside");
       store_test::WriteBytes(file / "inside" / "note", "kept");
     },
     "it is a directory"},
    {"AForeignTable",
     [](const std::filesystem::path& file) {
       Sqlite(file,
              "CREATE TABLE scores (player TEXT, points INTEGER);"
              "INSERT INTO scores VALUES ('Mira', 12)");
     },
     "it holds tables that are not the log's"},
    {"AForeignEventsTable",
     [](const std::filesystem::path& file) {
       Sqlite(file,
              "CREATE TABLE events (day TEXT, title TEXT);"
              "INSERT INTO events VALUES ('Monday', 'rink opens')");
     },
     "its events table is not the log's"},
    {"AnotherProgramsDatabase",
     [](const std::filesystem::path& file) {
       Sqlite(file,
              "PRAGMA application_id = 1234; PRAGMA journal_mode = WAL;"
              "CREATE TABLE events (id INTEGER PRIMARY KEY, time REAL NOT NULL,"
              " source TEXT NOT NULL, name TEXT NOT NULL, data TEXT NOT NULL)");
     },
     "it is another program's database (application id 1234)"},
};

class EventLogDamageTest : public ::testing::TestWithParam<Damage> {};

// What is found at the log's path and cannot be trusted as the log is moved aside as it was,
// said once, and a fresh log takes its place: nothing of it is lost, and nothing is written
// into another program's file.
TEST_P(EventLogDamageTest, IsKeptAsideByteForByteAndAFreshLogStarts) {
  store_test::TempDir dir;
  const auto file = dir / "analytics.db";
  GetParam().make(file);
  std::map<std::string, std::string> before;  // every file below the directory, by its path
  const auto snapshot = [&] {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.Path()))
      if (entry.is_regular_file())
        files[std::filesystem::relative(entry.path(), dir.Path()).string()] =
            store_test::ReadBytes(entry.path());
    return files;
  };
  before = snapshot();

  LogCapture capture;
  auto log = EventLog::Open(file, kNow);
  ASSERT_NE(log, nullptr);
  const std::string aside = "analytics.db.corrupt-20270103T120000Z";
  const std::vector<std::string> lines = capture.Texts(LogLevel::Error);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(lines[0].starts_with("event log " + file.string() + " is not a usable log (" +
                                   GetParam().reason))
      << lines[0];
  EXPECT_TRUE(
      lines[0].ends_with("; kept aside as " + (dir / aside).string() + ", started a fresh log"))
      << lines[0];

  log->Append(Event("fresh"));
  ASSERT_TRUE(log->Flush());
  log.reset();
  ASSERT_EQ(EventLog::OpenForReading(file)->ReadAll().size(), 1u);
  std::map<std::string, std::string> kept;
  for (const auto& [path, bytes] : snapshot()) {
    if (path.starts_with(aside)) kept["analytics.db" + path.substr(aside.size())] = bytes;
  }
  EXPECT_EQ(kept, before) << "the bad file (and what came with it) moved as it was";
}

INSTANTIATE_TEST_SUITE_P(Damages, EventLogDamageTest, ::testing::ValuesIn(kDamages),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EventLog, ALogOfAnEarlierBuildIsTakenUpAsItIs) {
  store_test::TempDir dir;
  const auto file = dir / "analytics.db";
  // As logs were written before they carried the mark.
  Sqlite(file,
         "CREATE TABLE events (id INTEGER PRIMARY KEY, time REAL NOT NULL,"
         " source TEXT NOT NULL, name TEXT NOT NULL, data TEXT NOT NULL);"
         "INSERT INTO events (time, source, name, data) VALUES (1, 'kit', 'old', '{}')");
  LogCapture capture;
  auto log = EventLog::Open(file, kNow);
  ASSERT_NE(log, nullptr);
  EXPECT_EQ(capture.Count(LogLevel::Error), 0u);
  log->Append(Event("new"));
  log->Flush();
  EXPECT_EQ(log->Count(), 2u);
  log.reset();
  WriteLog(file);
  EXPECT_EQ(capture.Count(LogLevel::Error), 0u) << "a log made here opens again as one";
}

}  // namespace
}  // namespace engine
