/*
 * Damages, empties or removes the store's file in many ways and checks what Store::Open makes of
 * it. An unusable file is moved aside under a time-stamped name, then the last good copy is
 * restored or, failing that, an empty store is started; a place that cannot be opened gives a
 * store in memory. The fixture names the paths and plays the sessions that leave a good copy
 * behind. Tables of cases supply the damage, and the tests compare the exact log line, the
 * Opening() result and the bytes left on disk.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/store/Store.h"
#include "engine/store/support/TempDir.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using store_test::ReadBytes;
using store_test::TempDir;
using store_test::WriteBytes;

using namespace std::chrono_literals;
// A fixed time is passed to Store::Open so that the names of files kept aside are known in
// advance. kStamp is the same moment in UTC, 23 December 2026 at 07:15:00, and the two must be
// changed together.
const std::chrono::system_clock::time_point kNow =
    std::chrono::sys_days{std::chrono::year{2026} / 12 / 23} + 7h + 15min;
constexpr const char* kStamp = "20261223T071500Z";

// Opening creates the file if it is missing, which the cases that first remove it rely on. Closing
// the last connection moves a write-ahead log back into the main file, so the change ends up
// there. A failed ASSERT leaves this helper but not the test that called it.
void Exec(const fs::path& file, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

// As a game killed mid-session leaves it: the change is committed to the -wal only.
void ExecLeavingLog(const fs::path& file, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  // By default SQLite folds the log into the main file and deletes it when the last connection
  // closes. Without this switch the change would land in the main file and the check for the -wal
  // would fail.
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
  ASSERT_TRUE(fs::exists(file.string() + "-wal"));
}

// Opens read-only so that looking at a file neither creates nor migrates it. Any failure gives -1,
// which cannot be confused with 0, the version of a database that was never migrated.
int UserVersion(const fs::path& file) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* statement = nullptr;
  int version = -1;
  if (sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &statement, nullptr) == SQLITE_OK &&
      sqlite3_step(statement) == SQLITE_ROW) {
    version = sqlite3_column_int(statement, 0);
  }
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return version;
}

// Whole sentences of 47 bytes are added until there are at least 4096, which gives 88 of them and
// 4136 bytes. The result is the same on each call, so tests can compare a file with a fresh one.
std::string Garbage() {
  std::string bytes;
  while (bytes.size() < 4096)
    bytes += "this is not a database, only a skater's notes. ";
  return bytes;
}

class StoreRecoveryTest : public ::testing::Test {
 protected:
  fs::path File() const { return dir_ / "prefs.db"; }
  fs::path Backup() const { return dir_ / "prefs.db.bak"; }
  // Gives for example prefs.db.corrupt-20261223T071500Z. Side files carry their suffix after the
  // stamp, so the log kept aside ends in -wal and SQLite would still match it to its file.
  fs::path Aside(const std::string& name = "prefs.db") const {
    return dir_ / (name + ".corrupt-" + kStamp);
  }
  // The words that the log lines about a lost or damaged store start with.
  std::string Where() const { return "store prefs.db at " + dir_.Path().string(); }

  // Two sessions: the first writes coins=7, the second opens and makes its last good copy
  // (which holds 7) and writes coins=8 before the file goes bad. Restoring must bring back 7.
  void PlayTwoSessions() {
    {
      // The inner block closes the first session before the second opens the same file.
      auto store = Store::Open(dir_.Path());
      store->SetInt("coins", 7);
      store->SetString("name", "Mira");
    }
    auto store = Store::Open(dir_.Path());
    // The copy is finished before 8 is written. A write made while the copy is still running might
    // get into it, and the tests could no longer count on 7.
    store->StartLastGoodCopy();
    store->FinishLastGoodCopy();
    store->SetInt("coins", 8);
  }

  TempDir dir_;
};

// One way of spoiling the file once both sessions are closed, with the reason the store must give
// between brackets in its error line.
struct Damage {
  const char* name;
  std::function<void(const fs::path& file)> apply;
  std::optional<std::string> reason;  // unset where the words are SQLite's diagnosis of a page
};

void PrintTo(const Damage& c, std::ostream* os) {
  *os << c.name;
}

// The cases differ in which check has to notice them: the file header, the schema version, the
// table and its columns, or the pages. The variants in the log leave the main file as it was, so
// they are noticed only if the write-ahead log is read too.
const Damage kDamages[] = {
    {"Garbage", [](const fs::path& file) { WriteBytes(file, Garbage()); },
     "file is not a database"},
    {"NewerVersion", [](const fs::path& file) { Exec(file, "PRAGMA user_version = 2"); },
     "schema version 2 is newer than this game knows (1)"},
    {"NewerVersionInTheLog",
     [](const fs::path& file) { ExecLeavingLog(file, "PRAGMA user_version = 3"); },
     "schema version 3 is newer than this game knows (1)"},
    {"TableMissing", [](const fs::path& file) { Exec(file, "DROP TABLE entries"); },
     "unreadable schema (no such table: entries)"},
    {"TableMissingInTheLog",
     [](const fs::path& file) { ExecLeavingLog(file, "DROP TABLE entries"); },
     "unreadable schema (no such table: entries)"},
    {"TableReshaped",
     [](const fs::path& file) {
       // The version number stays at 1 when the table is replaced, so the missing key column is
       // the only thing that gives this file away.
       Exec(file, "DROP TABLE entries; CREATE TABLE entries (name TEXT PRIMARY KEY, v)");
     },
     "unreadable schema (table entries has no column named key)"},
    {"SomeoneElsesDatabase",
     [](const fs::path& file) {
       // The new database starts at version 0. Having a table at that version is what sets it
       // apart from an empty file, which is migrated.
       fs::remove(file);
       Exec(file, "CREATE TABLE scores (player TEXT, points INTEGER)");
     },
     "it holds tables but no schema version"},
    // Our version number but not our table: refused before the store writes anything, so the
    // file kept aside is the one found, with no log files made for it.
    {"SomeoneElsesDatabaseAtOurVersion",
     [](const fs::path& file) {
       fs::remove(file);
       Exec(file, "CREATE TABLE scores (player TEXT, points INTEGER); PRAGMA user_version = 1");
     },
     "unreadable schema (no such table: entries)"},
    {"EmptyFileBesideALog",
     [](const fs::path& file) {
       // The row is committed to the log before the main file is emptied. The log beside it shows
       // that there was data, so this must not pass for a first start.
       ExecLeavingLog(file, "INSERT INTO entries VALUES ('late', 1, 1)");
       WriteBytes(file, "");
     },
     "empty file beside a write-ahead log"},
    {"DamagedPage",
     [](const fs::path& file) {
       // Page 2 is the entries table's root; the header stays valid.
       std::string bytes = ReadBytes(file);
       // With pages of 4096 bytes, page 2 covers bytes 4096 to 8191, so the file needs at least
       // two pages.
       ASSERT_GE(bytes.size(), 8192u);
       // The cast keeps the low byte, so the pattern changes from byte to byte: 0xa5 at 4096, 0xa4
       // at 4097.
       for (size_t i = 4096; i < 8192; ++i)
         bytes[i] = static_cast<char>(0xa5 ^ i);
       WriteBytes(file, bytes);
     },
     std::nullopt},
};

// WithParamInterface adds just the parameter. TestWithParam would bring in a second
// ::testing::Test beside the one from the fixture.
class StoreDamageTest : public StoreRecoveryTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(StoreDamageTest, KeepsTheFileAsideAndRestoresTheLastGoodCopy) {
  PlayTwoSessions();
  GetParam().apply(File());
  // The bytes are read before the store is opened, because opening moves the file away and puts
  // another in its place.
  const std::string damaged = ReadBytes(File());
  const fs::path log = File().string() + "-wal";
  // No log and an empty log are kept apart here, since the check below expects a log aside only if
  // one was found.
  const std::optional<std::string> damagedLog =
      fs::exists(log) ? std::optional(ReadBytes(log)) : std::nullopt;

  LogCapture capture;
  auto store = Store::Open(dir_.Path(), kNow);

  const std::vector<std::string> errors = capture.Texts(LogLevel::Error);
  // The whole recovery must be told in a single error line, and errors[0] is safe to read only
  // after this check.
  ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(capture.Texts(LogLevel::Error));
  const std::string head = Where() + " is not a usable store (";
  const std::string tail = "); kept aside as " + Aside().string() +
                           ", restored the last good copy from " + Backup().string();
  // Where SQLite words the diagnosis itself, only the start and the end of the line are compared,
  // so the test does not depend on its text.
  if (GetParam().reason) {
    EXPECT_EQ(errors[0], head + *GetParam().reason + tail);
  } else {
    EXPECT_TRUE(errors[0].starts_with(head + "quick_check failed: ")) << errors[0];
    EXPECT_TRUE(errors[0].ends_with(tail)) << errors[0];
  }
  EXPECT_EQ(capture.Count(LogLevel::Warning), 0u);

  // Compared whole but not printed: a difference in a database file is pages of bytes.
  EXPECT_TRUE(ReadBytes(Aside()) == damaged) << "the file kept aside is not the one found";
  if (damagedLog) {
    EXPECT_TRUE(ReadBytes(Aside().string() + "-wal") == *damagedLog)
        << "the log kept aside differs";
  } else {
    // Reading a database in write-ahead mode can create these files. None may be left beside a
    // file that was found without a log.
    EXPECT_FALSE(fs::exists(Aside().string() + "-wal"));
    EXPECT_FALSE(fs::exists(Aside().string() + "-shm"));
  }
  EXPECT_EQ(store->Opening(), StoreOpening::RestoredBackup);
  // 7 is the value in the copy; 8 was written after the copy and went with the damaged file.
  EXPECT_EQ(store->GetInt("coins"), 7);
  EXPECT_EQ(store->GetString("name"), "Mira");

  // The repaired store is an ordinary one from now on.
  EXPECT_TRUE(store->SetInt("coins", 9));
  // The store is closed first, so the next opening reads the repaired file from disk. It must be
  // an ordinary one: no log line, and 9 rather than the restored 7.
  store.reset();
  LogCapture quiet;
  store = Store::Open(dir_.Path(), kNow);
  EXPECT_EQ(store->Opening(), StoreOpening::Opened);
  EXPECT_EQ(store->GetInt("coins"), 9);
  EXPECT_TRUE(quiet.Lines().empty());
}

INSTANTIATE_TEST_SUITE_P(Damages, StoreDamageTest, ::testing::ValuesIn(kDamages),
                         [](const auto& info) { return std::string(info.param.name); });

// One way of losing the file, with the words that follow the store's name in the error line.
struct Loss {
  const char* name;
  std::function<void(const fs::path& file)> apply;
  const char* words;
};

void PrintTo(const Loss& c, std::ostream* os) {
  *os << c.name;
}

// The empty suffix stands for the main file. fs::remove just returns false for a file that is not
// there, so missing side files do no harm. A log left behind would turn the empty file into a case
// of damage.
void RemoveWithSideFiles(const fs::path& file) {
  for (const char* suffix : {"", "-wal", "-shm"})
    fs::remove(file.string() + suffix);
}

// What a lost file looks like: without the last good copy these would pass for a first start.
const Loss kLosses[] = {
    {"Missing", [](const fs::path& file) { RemoveWithSideFiles(file); }, "is missing"},
    {"Empty",
     [](const fs::path& file) {
       RemoveWithSideFiles(file);
       WriteBytes(file, "");
     },
     "is an empty file"},
};

class StoreLossTest : public StoreRecoveryTest, public ::testing::WithParamInterface<Loss> {};

TEST_P(StoreLossTest, BringsBackTheLastGoodCopyAndKeepsIt) {
  PlayTwoSessions();
  GetParam().apply(File());

  LogCapture capture;
  auto store = Store::Open(dir_.Path(), kNow);
  // The line has no "kept aside" part, because a missing or empty file leaves nothing to keep.
  EXPECT_EQ(capture.Texts(LogLevel::Error),
            std::vector<std::string>{Where() + " " + GetParam().words +
                                     ", restored the last good copy from " + Backup().string()});
  EXPECT_EQ(store->Opening(), StoreOpening::RestoredBackup);
  EXPECT_EQ(store->GetInt("coins"), 7);
  EXPECT_EQ(store->GetString("name"), "Mira");
  // Closes the store so that the file is not in use when it is lost a second time.
  store.reset();

  // The copy still holds what it held: lose the file again and it comes back again.
  GetParam().apply(File());
  LogCapture again;
  EXPECT_EQ(Store::Open(dir_.Path(), kNow)->GetInt("coins"), 7);
}

INSTANTIATE_TEST_SUITE_P(Losses, StoreLossTest, ::testing::ValuesIn(kLosses),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StoreRecoveryTest, AMissingFileBesideAnUnusableCopyIsAFirstStartThatKeepsTheCopy) {
  // With no main file, the copy is the only thing to recover from, and it is unreadable. It is
  // moved aside under its own name with the stamp, so its bytes stay available while an empty
  // store takes over.
  WriteBytes(Backup(), Garbage());
  LogCapture capture;
  auto store = Store::Open(dir_.Path(), kNow);
  EXPECT_EQ(
      capture.Texts(LogLevel::Error),
      std::vector<std::string>{Where() + " is missing, the last good copy " + Backup().string() +
                               " is not usable either (file is not a database) and was "
                               "kept aside as " +
                               Aside("prefs.db.bak").string() + ", started an empty store"});
  EXPECT_EQ(ReadBytes(Aside("prefs.db.bak")), Garbage());
  EXPECT_EQ(store->Opening(), StoreOpening::StartedEmpty);
  EXPECT_TRUE(store->SetInt("coins", 1));
}

TEST_F(StoreRecoveryTest, AnEmptyLastGoodCopyIsNotReportedAsRestored) {
  // An empty copy holds nothing to bring back, so the result must be StartedEmpty and the line
  // must say why, rather than claim a restore.
  WriteBytes(Backup(), "");
  WriteBytes(File(), Garbage());
  LogCapture capture;
  auto store = Store::Open(dir_.Path(), kNow);
  EXPECT_EQ(capture.Texts(LogLevel::Error),
            std::vector<std::string>{Where() +
                                     " is not a usable store (file is not a database); kept aside "
                                     "as " +
                                     Aside().string() + ", the last good copy " +
                                     Backup().string() + " is empty, started an empty store"});
  EXPECT_EQ(store->Opening(), StoreOpening::StartedEmpty);
}

TEST_F(StoreRecoveryTest, AMissingFileBesideACopyThatCannotBeReadLeavesTheCopyAlone) {
  // A directory in place of the copy cannot be read as a file, and since it has an entry inside, a
  // plain remove or a rename over it fails as well.
  fs::create_directories(Backup() / "occupied");
  LogCapture capture;
  auto store = Store::Open(dir_.Path(), kNow);
  ASSERT_EQ(capture.Count(LogLevel::Error), 1u);
  EXPECT_TRUE(capture.Texts(LogLevel::Error)[0].starts_with(
      Where() + " is missing, could not read the last good copy " + Backup().string()))
      << capture.Texts(LogLevel::Error)[0];
  EXPECT_EQ(store->Opening(), StoreOpening::StartedEmpty);
  // A copy that could not be read may still be good, so this session must not write over it.
  // Asking for a new copy does nothing and adds no second error.
  store->StartLastGoodCopy();
  store->FinishLastGoodCopy();
  EXPECT_EQ(capture.Count(LogLevel::Error), 1u) << "no copy is attempted over it";
  EXPECT_TRUE(fs::is_directory(Backup() / "occupied"));
}

TEST_F(StoreRecoveryTest, AFirstStartBesideAnEmptyCopySaysNothing) {
  // There is no main file, and an empty copy is no sign that there ever was data, so this counts
  // as a normal first start: Opened, with nothing logged.
  WriteBytes(Backup(), "");
  LogCapture capture;
  auto store = Store::Open(dir_.Path(), kNow);
  EXPECT_TRUE(capture.Lines().empty());
  EXPECT_EQ(store->Opening(), StoreOpening::Opened);
}

TEST_F(StoreRecoveryTest, SideFilesTravelWithTheFileTheyBelongTo) {
  WriteBytes(File(), Garbage());
  // SQLite finds a log by the name of its file. Left where they are, these would be taken for the
  // side files of the new prefs.db, so they have to move with the old one.
  WriteBytes(File().string() + "-wal", "wal bytes");
  WriteBytes(File().string() + "-shm", "shm bytes");
  LogCapture capture;
  auto store = Store::Open(dir_.Path(), kNow);
  EXPECT_EQ(ReadBytes(Aside().string() + "-wal"), "wal bytes");
  EXPECT_EQ(ReadBytes(Aside().string() + "-shm"), "shm bytes");
  EXPECT_TRUE(store->SetInt("coins", 1));
  EXPECT_EQ(store->GetInt("coins"), 1);
}

TEST_F(StoreRecoveryTest, WithoutALastGoodCopyStartsAnEmptyStore) {
  WriteBytes(File(), Garbage());
  LogCapture capture;
  auto store = Store::Open(dir_.Path(), kNow);
  EXPECT_EQ(capture.Texts(LogLevel::Error),
            std::vector<std::string>{Where() +
                                     " is not a usable store (file is not a database); kept aside "
                                     "as " +
                                     Aside().string() +
                                     ", found no last good copy, started an empty store"});
  EXPECT_EQ(ReadBytes(Aside()), Garbage());
  EXPECT_EQ(store->Opening(), StoreOpening::StartedEmpty);
  EXPECT_TRUE(store->SetInt("coins", 3));
  store.reset();
  // Opens the file once more to show that the empty store was written to disk and not just held in
  // memory.
  EXPECT_EQ(Store::Open(dir_.Path())->GetInt("coins"), 3);
}

// One way of spoiling the last good copy, with the reason the store must give for refusing it.
struct BadBackup {
  const char* name;
  std::function<void(const fs::path& backup)> apply;
  std::string reason;
};

void PrintTo(const BadBackup& c, std::ostream* os) {
  *os << c.name;
}

const BadBackup kBadBackups[] = {
    {"Garbage", [](const fs::path& backup) { WriteBytes(backup, Garbage()); },
     "file is not a database"},
    {"NewerVersion", [](const fs::path& backup) { Exec(backup, "PRAGMA user_version = 5"); },
     "schema version 5 is newer than this game knows (1)"},
    {"TableMissing", [](const fs::path& backup) { Exec(backup, "DROP TABLE entries"); },
     "unreadable schema (no such table: entries)"},
};

class StoreBadBackupTest : public StoreRecoveryTest,
                           public ::testing::WithParamInterface<BadBackup> {};

TEST_P(StoreBadBackupTest, IsNotRestoredAndIsKeptAsideToo) {
  PlayTwoSessions();
  GetParam().apply(Backup());
  // Read after the damage and before the opening, so the copy kept aside is compared with the
  // spoilt one, byte for byte.
  const std::string backupBytes = ReadBytes(Backup());
  WriteBytes(File(), Garbage());

  LogCapture capture;
  auto store = Store::Open(dir_.Path(), kNow);
  EXPECT_EQ(capture.Texts(LogLevel::Error),
            std::vector<std::string>{
                Where() + " is not a usable store (file is not a database); kept aside as " +
                Aside().string() + ", the last good copy " + Backup().string() +
                " is not usable either (" + GetParam().reason + ") and was kept aside as " +
                Aside("prefs.db.bak").string() + ", started an empty store"});
  EXPECT_EQ(ReadBytes(Aside()), Garbage());
  EXPECT_EQ(ReadBytes(Aside("prefs.db.bak")), backupBytes);
  EXPECT_EQ(store->Opening(), StoreOpening::StartedEmpty);
  // Nothing of the refused copy may reach the new store, even where its rows could still be read,
  // as in the case with the newer version.
  EXPECT_FALSE(store->HasKey("coins"));
  EXPECT_TRUE(store->SetInt("coins", 1));
}

INSTANTIATE_TEST_SUITE_P(Backups, StoreBadBackupTest, ::testing::ValuesIn(kBadBackups),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StoreRecoveryTest, NeverReusesANameThatIsTaken) {
  const fs::path taken = Aside();
  // The plain name is taken by a file, and the name ending in -2 is free except for its log. A
  // name is usable only if its side files are free too, so the next one, -3, is expected.
  const fs::path takenSide = Aside().string() + "-2-wal";
  WriteBytes(taken, "an earlier casualty");
  WriteBytes(takenSide, "an earlier casualty's log");
  WriteBytes(File(), Garbage());

  LogCapture capture;
  // The returned store is dropped at once, which closes it; the test looks only at the files and
  // the log.
  Store::Open(dir_.Path(), kNow);
  const fs::path expected = Aside().string() + "-3";
  EXPECT_EQ(ReadBytes(expected), Garbage());
  EXPECT_EQ(ReadBytes(taken), "an earlier casualty");
  EXPECT_EQ(ReadBytes(takenSide), "an earlier casualty's log");
  ASSERT_EQ(capture.Count(LogLevel::Error), 1u);
  // The comma after the path makes sure that the name ends there, so -3 does not match a longer
  // number.
  EXPECT_NE(capture.Texts(LogLevel::Error)[0].find("kept aside as " + expected.string() + ","),
            std::string::npos);
}

TEST_F(StoreRecoveryTest, AnEmptyFileIsMigratedToTheCurrentVersion) {
  // SQLite takes a file of zero bytes for an empty database at version 0. With no copy beside it,
  // it is migrated quietly and counts as Opened.
  WriteBytes(File(), "");
  LogCapture capture;
  auto store = Store::Open(dir_.Path(), kNow);
  EXPECT_TRUE(capture.Lines().empty());
  EXPECT_EQ(store->Opening(), StoreOpening::Opened);
  EXPECT_TRUE(store->SetString("name", "Mira"));
  store->StartLastGoodCopy();
  // FinishLastGoodCopy is not called here, so destroying the store has to leave a complete copy
  // behind, as the version read from it below shows.
  store.reset();
  EXPECT_EQ(UserVersion(File()), 1);
  EXPECT_EQ(UserVersion(Backup()), 1);
  EXPECT_EQ(Store::Open(dir_.Path())->GetString("name"), "Mira");
}

TEST_F(StoreRecoveryTest, AnOlderLastGoodCopyIsMigratedOnceRestored) {
  // A copy from before the first migration: an empty database at version 0.
  Exec(Backup(), "PRAGMA user_version = 0");
  WriteBytes(File(), Garbage());
  LogCapture capture;
  auto store = Store::Open(dir_.Path(), kNow);
  // Unlike a copy of zero bytes, this one is a real database, so it counts as restored. Version 0
  // is older than the game's, not unusable, and the migration then takes it to 1.
  EXPECT_EQ(store->Opening(), StoreOpening::RestoredBackup);
  EXPECT_TRUE(store->SetInt("coins", 2));
  store.reset();
  EXPECT_EQ(UserVersion(File()), 1);
}

// A place where no store file can be opened. The prepare function sets it up under the test's
// directory and returns the path to pass to Store::Open.
struct Unopenable {
  const char* name;
  std::function<fs::path(const fs::path& dir)> prepare;  // gives the directory to open
  std::string reason;
};

void PrintTo(const Unopenable& c, std::ostream* os) {
  *os << c.name;
}

const Unopenable kUnopenables[] = {
    {"MissingDirectory", [](const fs::path& dir) { return dir / "not-created"; },
     "unable to open database file"},
    {"FileIsADirectory",
     [](const fs::path& dir) {
       // The entry inside keeps the directory from being removed or replaced as an empty one could
       // be.
       fs::create_directories(dir / "prefs.db" / "inside");
       return dir;
     },
     "unable to open database file"},
};

class StoreUnopenableTest : public StoreRecoveryTest,
                            public ::testing::WithParamInterface<Unopenable> {};

TEST_P(StoreUnopenableTest, KeepsSettingsInMemoryAndTouchesNothing) {
  const fs::path dir = GetParam().prepare(dir_.Path());
  LogCapture capture;
  auto store = Store::Open(dir, kNow);
  EXPECT_EQ(capture.Texts(LogLevel::Error),
            std::vector<std::string>{"store prefs.db at " + dir.string() + " cannot be opened (" +
                                     GetParam().reason +
                                     "); settings are kept in memory for this session"});
  EXPECT_EQ(store->Opening(), StoreOpening::MemoryOnly);
  // A store in memory has no file to name, so the path is empty. Reads and writes still work for
  // the session.
  EXPECT_TRUE(store->File().empty());
  EXPECT_TRUE(store->SetInt("coins", 4));
  EXPECT_EQ(store->GetInt("coins"), 4);
  std::vector<fs::path> left;
  for (const auto& entry : fs::recursive_directory_iterator(dir_.Path()))
    left.push_back(entry);
  // Failing to open is not the same as finding damage, so nothing may have been renamed as
  // corrupt.
  for (const fs::path& path : left)
    EXPECT_EQ(path.string().find("corrupt"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Places, StoreUnopenableTest, ::testing::ValuesIn(kUnopenables),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StoreRecoveryTest, ALastGoodCopyThatCannotBeWrittenCostsOneLineNotTheStore) {
  // Leaves a normal prefs.db behind. Without it the next opening would find the file missing and
  // already report the unreadable copy, and the error expected below would come from the wrong
  // place.
  Store::Open(dir_.Path(), kNow).reset();
  fs::create_directories(Backup() / "occupied");
  LogCapture capture;
  auto store = Store::Open(dir_.Path(), kNow);
  store->StartLastGoodCopy();
  store->FinishLastGoodCopy();
  ASSERT_EQ(capture.Count(LogLevel::Error), 1u);
  EXPECT_TRUE(capture.Texts(LogLevel::Error)[0].starts_with(
      "store could not make the last good copy " + Backup().string() + " ("))
      << capture.Texts(LogLevel::Error)[0];
  EXPECT_EQ(store->Opening(), StoreOpening::Opened);
  EXPECT_TRUE(store->SetInt("coins", 4));
  EXPECT_TRUE(fs::is_directory(Backup() / "occupied"));
  // The new copy is built under this name, and a failed attempt must not leave it lying about.
  EXPECT_FALSE(fs::exists(dir_ / "prefs.db.bak-new"));
}

TEST_F(StoreRecoveryTest, TheLastGoodCopyIsASnapshotTakenBesideWrites) {
  auto store = Store::Open(dir_.Path(), kNow);
  EXPECT_FALSE(fs::exists(Backup())) << "opening must not wait for the copy";
  // Written before the copy starts, so the name has to be in it whatever the timing of the writes
  // that follow.
  ASSERT_TRUE(store->SetString("name", "Mira"));
  LogCapture capture;
  store->StartLastGoodCopy();
  // Written while the worker copies: the copy holds some prefix of them, never a hole.
  constexpr int kWrites = 200;
  for (int i = 0; i < kWrites; ++i)
    ASSERT_TRUE(store->SetInt("step " + std::to_string(i), i));
  // Waits for the worker, so that an error from it would be in the capture before the check.
  store->FinishLastGoodCopy();
  EXPECT_TRUE(capture.Lines().empty());
  store->StartLastGoodCopy();  // once a session: the copy stands for the file as it was opened
  store.reset();

  WriteBytes(File(), Garbage());
  LogCapture recovery;
  store = Store::Open(dir_.Path(), kNow);
  ASSERT_EQ(store->Opening(), StoreOpening::RestoredBackup);
  EXPECT_EQ(store->GetString("name"), "Mira");
  int copied = 0;
  // Counts the unbroken run of steps from 0 that reached the copy; how long it is depends on
  // timing. If it is 120, steps 120 to 199 must all be absent, since a later one would mean the
  // copy mixed two states of the file.
  while (copied < kWrites && store->HasKey("step " + std::to_string(copied)))
    ++copied;
  for (int i = copied; i < kWrites; ++i)
    EXPECT_FALSE(store->HasKey("step " + std::to_string(i))) << i << " after a gap at " << copied;
}

TEST_F(StoreRecoveryTest, TheEngineMakesTheLastGoodCopyAfterItsFirstFrame) {
  {
    // The block ends the engine, and the store it holds, before the files are examined and
    // overwritten.
    Engine engine(EngineOptions{.fixedFrameTime = 0.02f});
    engine.SetStore(Store::Open(dir_.Path(), kNow));
    engine.GetStore().SetInt("coins", 5);
    // Setting the store and writing to it must not start the copy; that is left until the first
    // frame is done.
    EXPECT_FALSE(fs::exists(Backup()));
    engine.Frame();
    engine.RunFrames(3);
  }
  ASSERT_TRUE(fs::exists(Backup()));
  WriteBytes(File(), Garbage());
  LogCapture capture;
  // The value was written before the first frame, so the copy made after it must hold 5.
  EXPECT_EQ(Store::Open(dir_.Path(), kNow)->GetInt("coins"), 5);
}

}  // namespace
}  // namespace engine
