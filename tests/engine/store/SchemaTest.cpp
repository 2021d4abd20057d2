/*
 * Checks that MigrateStore brings a database from its stored user_version to the newest step, and
 * that a failure undoes the whole run. The fixture gives each test its own in-memory database, and
 * the tests judge the result by the version number and by which tables exist. The last test checks
 * the real list of migrations instead of the made-up ones.
 */
#include "engine/store/Schema.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/store/Sqlite.h"

namespace engine {
namespace {

class SchemaTest : public ::testing::Test {
 protected:
  SchemaTest() {
    sqlite3* raw = nullptr;
    sqlite3_open(":memory:", &raw);
    db_.reset(raw);
  }
  // Looks the name up in SQLite's own schema table, where a row means it exists. Indexes and views
  // are listed there too, so the name must not be shared with one.
  bool HasTable(const char* name) {
    sqlite3_stmt* raw = nullptr;
    sqlite3_prepare_v2(db_.get(), "SELECT 1 FROM sqlite_schema WHERE name = ?1", -1, &raw, nullptr);
    SqliteStatement statement(raw);
    SqliteBindText(raw, 1, name);
    return sqlite3_step(raw) == SQLITE_ROW;
  }

  SqliteDb db_;
};

// Steps of a made-up later layout, so that more than one step can be exercised.
const StoreMigration kTwoSteps[] = {
    {1, "CREATE TABLE first (a)"},
    {2, "CREATE TABLE second (b); INSERT INTO second VALUES (1)"},
};

TEST_F(SchemaTest, AppliesEveryMissingStepFromVersionZero) {
  std::string error;
  ASSERT_EQ(MigrateStore(db_.get(), kTwoSteps, error), SQLITE_OK) << error;
  EXPECT_EQ(ReadUserVersion(db_.get()), 2);
  EXPECT_TRUE(HasTable("first"));
  EXPECT_TRUE(HasTable("second"));
}

TEST_F(SchemaTest, SkipsStepsTheFileAlreadyHas) {
  // Rerunning step 1 would fail on the existing table, so success shows it was skipped.
  ASSERT_TRUE(SqliteExec(db_.get(), "CREATE TABLE first (a); PRAGMA user_version = 1"));
  std::string error;
  ASSERT_EQ(MigrateStore(db_.get(), kTwoSteps, error), SQLITE_OK) << error;
  EXPECT_EQ(ReadUserVersion(db_.get()), 2);
  EXPECT_TRUE(HasTable("second"));
}

TEST_F(SchemaTest, AFailingStepLeavesTheFileAsItWas) {
  // Step 1 is sound and step 2 fails in its second statement. Version 0 and two absent tables
  // afterwards show that the finished step 1 was rolled back as well.
  const StoreMigration broken[] = {
      {1, "CREATE TABLE first (a)"},
      {2, "CREATE TABLE second (b); INSERT INTO missing VALUES (1)"},
  };
  std::string error;
  EXPECT_EQ(MigrateStore(db_.get(), broken, error), SQLITE_ERROR);
  EXPECT_EQ(error, "no such table: missing");
  EXPECT_EQ(ReadUserVersion(db_.get()), 0);
  EXPECT_FALSE(HasTable("first"));
  EXPECT_FALSE(HasTable("second"));
  // SQLite reports autocommit as off, which is 0, while a transaction is open.
  EXPECT_FALSE(sqlite3_get_autocommit(db_.get()) == 0) << "no transaction may be left open";
}

TEST(StoreMigrationsTest, AreOrderedAndEndAtTheCurrentVersion) {
  // Starting from 0 requires the first migration to be version 1, and a gap or a repeated number
  // fails the check in the loop.
  int previous = 0;
  for (const StoreMigration& migration : StoreMigrations()) {
    EXPECT_EQ(migration.version, previous + 1) << "versions are consecutive, oldest first";
    previous = migration.version;
  }
  EXPECT_EQ(CurrentStoreVersion(), previous);
}

}  // namespace
}  // namespace engine
