/*
 * Checks that events are held in memory until a flush, that a flushed batch survives the death of
 * the process, and that a file which is not a log is refused unchanged. The tests write through
 * EventLog::Open and read back through a separate OpenForReading, so what they compare has been
 * through the file.
 */
#include "engine/store/EventLog.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "engine/core/Log.h"
#include "engine/store/support/TempDir.h"

namespace engine {
namespace {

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
  EXPECT_EQ(EventLog::Open(dir / "notes.db"), nullptr);
  // One error comes from each of the two refused opens; the missing file before them added none.
  EXPECT_EQ(capture.Count(LogLevel::Error), 2u);
  EXPECT_EQ(store_test::ReadBytes(dir / "notes.db"), "these are not the events you are looking for")
      << "a file that is not a log is left as it was";
}

}  // namespace
}  // namespace engine
