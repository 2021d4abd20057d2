#include "engine/store/Store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <climits>
#include <csignal>
#include <cstdint>
#include <limits>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/store/support/TempDir.h"

namespace engine {
namespace {

using store_test::TempDir;

// A second connection to the same file, as another process would have.
class RawConnection {
 public:
  explicit RawConnection(const std::filesystem::path& file) {
    sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr);
  }
  ~RawConnection() { sqlite3_close(db_); }
  // The object owns the handle; a copy would close it a second time.
  RawConnection(const RawConnection&) = delete;
  RawConnection& operator=(const RawConnection&) = delete;

  bool Exec(const std::string& sql) {
    return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
  }
  // The first column of the first row as text, or "<none>".
  std::string Query(const std::string& sql) {
    sqlite3_stmt* statement = nullptr;
    std::string result = "<none>";
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW) {
      // SQLite converts the column to text, so a stored integer 41 comes back as "41". The pointer
      // belongs to the statement, so the text is copied before the finalize below.
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
      result = text != nullptr ? text : "NULL";
    }
    // Finalizing a null statement is harmless, which covers a failed prepare. A statement left
    // alive would make sqlite3_close refuse to close the connection.
    sqlite3_finalize(statement);
    return result;
  }

 private:
  sqlite3* db_ = nullptr;
};

class StoreFileTest : public ::testing::Test {
 protected:
  // Each call makes a new Store on the same folder, so calling it again after the first store is
  // gone amounts to a restart.
  std::unique_ptr<Store> Open() { return Store::Open(dir_.Path()); }
  std::filesystem::path File() const { return dir_ / "prefs.db"; }

  // As a fixture member it outlives the stores local to a test body, so the folder is removed
  // after they are gone.
  TempDir dir_;
};

// Keys chosen so that any truncation at a NUL, or any quoting slip, makes two of them collide
// or breaks the statement.
std::vector<std::string> AwkwardStrings() {
  std::string patterned(1 << 20, '\0');
  // 7 is odd, so i * 7 + 3 runs through all 256 byte values in every 256 bytes: 3, 10, 17 and so
  // on, with the first NUL at index 219.
  for (size_t i = 0; i < patterned.size(); ++i)
    patterned[i] = static_cast<char>(i * 7 + 3);
  return {
      "",
      "a",
      std::string("a\0b", 3),
      std::string("a\0c", 3),
      std::string("\0", 1),
      "it's \"quoted\"",
      "'; DROP TABLE entries; --",
      "\"); DELETE FROM entries; --",
      "Алина ⛸ 🇯🇵 Élodie",
      "\xff\xfe\x80 not UTF-8",
      "?1 :key @value $x",
      patterned,
  };
}

TEST_F(StoreFileTest, StringsAsKeysAndValuesSurviveReopeningByteForByte) {
  const std::vector<std::string> strings = AwkwardStrings();
  {
    auto store = Open();
    for (size_t i = 0; i < strings.size(); ++i) {
      // Pairing from opposite ends uses each string once as a key and once as a value: the empty
      // key holds the 1 MiB pattern, and the pattern as a key holds the empty value.
      ASSERT_TRUE(store->SetString(strings[i], strings[strings.size() - 1 - i])) << i;
    }
  }
  auto store = Open();
  for (size_t i = 0; i < strings.size(); ++i) {
    EXPECT_EQ(store->GetString(strings[i], "<fallback>"), strings[strings.size() - 1 - i])
        << "key #" << i;
  }
  EXPECT_EQ(store->GetString("b", "<fallback>"), "<fallback>");
}

TEST_F(StoreFileTest, IntsSurviveReopeningIncludingExtremes) {
  const int values[] = {0, 1, -1, 42, INT_MAX, INT_MIN, INT_MAX - 1, INT_MIN + 1};
  {
    auto store = Open();
    for (const int value : values)
      ASSERT_TRUE(store->SetInt(std::to_string(value), value));
  }
  auto store = Open();
  // 12345 is not among the values, so a lost row cannot pass for a stored one.
  for (const int value : values)
    EXPECT_EQ(store->GetInt(std::to_string(value), 12345), value);
}

TEST_F(StoreFileTest, FloatsSurviveReopeningBitForBit) {
  const std::uint32_t bits[] = {
      0x00000000,  // +0
      0x80000000,  // -0: must not come back as +0
      0x3fc00000,  // 1.5
      0x7f7fffff,  // largest finite
      0xff7fffff,  // most negative finite
      0x00800000,  // smallest normal
      0x00000001,  // smallest denormal
      0x807fffff,  // largest negative denormal
      0x7f800000,  // +inf
      0xff800000,  // -inf
      0x7fc00000,  // quiet NaN: SQLite on its own would store NULL
      0xffc01234,  // negative NaN with a payload
      0x7f800001,  // signalling NaN
  };
  {
    auto store = Open();
    for (const std::uint32_t b : bits) {
      // The key is the bit pattern in decimal, so 1.5 is stored under "1069547520". NaNs and the
      // two zeros thus get distinct keys.
      ASSERT_TRUE(store->SetFloat(std::to_string(b), std::bit_cast<float>(b)));
    }
  }
  auto store = Open();
  for (const std::uint32_t b : bits) {
    // Compared as integers because NaN is unequal to itself and -0 equals +0, so a float
    // comparison would fail good NaNs and miss a lost sign.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(store->GetFloat(std::to_string(b), 99.f)), b)
        << std::hex << b;
  }
}

using Held = StoredType;

struct MismatchCase {
  const char* name;
  void (*write)(Store&);
  Held held;   // the type of the last write
  Held aside;  // what "k.unreadable" holds afterwards: the value a write of another type replaced
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in place of the raw
// bytes of the struct.
void PrintTo(const MismatchCase& c, std::ostream* os) {
  *os << c.name;
}

const MismatchCase kMismatchCases[] = {
    {"Int", [](Store& s) { s.SetInt("k", 7); }, Held::Int, Held::Absent},
    {"Float", [](Store& s) { s.SetFloat("k", 7.f); }, Held::Float, Held::Absent},
    {"String", [](Store& s) { s.SetString("k", "7"); }, Held::String, Held::Absent},
    {"IntReplacedByInt",
     [](Store& s) {
       s.SetInt("k", 3);
       s.SetInt("k", 7);
     },
     Held::Int, Held::Absent},
    {"StringReplacedByInt",
     [](Store& s) {
       s.SetString("k", "7");
       s.SetInt("k", 7);
     },
     Held::Int, Held::String},
    {"IntReplacedByFloat",
     [](Store& s) {
       s.SetInt("k", 7);
       s.SetFloat("k", 7.f);
     },
     Held::Float, Held::Int},
    {"FloatReplacedByString",
     [](Store& s) {
       s.SetFloat("k", 7.f);
       s.SetString("k", "7");
     },
     Held::String, Held::Float},
};

class StoreMismatchTest : public ::testing::TestWithParam<MismatchCase> {};

TEST_P(StoreMismatchTest, OnlyTheLastWrittenTypeReadsBack) {
  auto store = Store::OpenInMemory();
  LogCapture log;
  GetParam().write(*store);
  const Held held = GetParam().held;
  EXPECT_EQ(store->GetInt("k", -5), held == Held::Int ? 7 : -5);
  EXPECT_EQ(store->GetFloat("k", -5.f), held == Held::Float ? 7.f : -5.f);
  EXPECT_EQ(store->GetString("k", "fallback"), held == Held::String ? "7" : "fallback");
  EXPECT_TRUE(store->HasKey("k"));
  EXPECT_EQ(store->TypeOf("k"), held);

  // Whatever a write of another type replaced is kept, once, with a warning.
  const Held aside = GetParam().aside;
  EXPECT_EQ(store->TypeOf("k.unreadable"), aside);
  EXPECT_EQ(store->GetInt("k.unreadable", -5), aside == Held::Int ? 7 : -5);
  EXPECT_EQ(store->GetFloat("k.unreadable", -5.f), aside == Held::Float ? 7.f : -5.f);
  EXPECT_EQ(store->GetString("k.unreadable", "fallback"), aside == Held::String ? "7" : "fallback");
  EXPECT_FALSE(store->HasKey("k.unreadable.unreadable"));
  EXPECT_EQ(log.Contains(LogLevel::Warning,
                         "stored progress: the unreadable value of \"k\" is kept "
                         "under \"k.unreadable\""),
            aside != Held::Absent);
}

INSTANTIATE_TEST_SUITE_P(Types, StoreMismatchTest, ::testing::ValuesIn(kMismatchCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StoreTest, DeletingRemovesOnlyWhatWasAsked) {
  auto store = Store::OpenInMemory();
  EXPECT_FALSE(store->HasKey("coins"));
  EXPECT_TRUE(store->DeleteKey("coins")) << "deleting an absent key is not a failure";

  store->SetInt("coins", 3);
  // Seven bytes that match "coins" up to the NUL. Were keys cut there, this write would replace
  // the integer and the delete below would remove it.
  store->SetString(std::string("coins\0x", 7), "other");
  store->SetFloat("volume", 0.5f);
  EXPECT_TRUE(store->DeleteKey("coins"));
  EXPECT_FALSE(store->HasKey("coins"));
  EXPECT_EQ(store->TypeOf("coins"), StoredType::Absent);
  EXPECT_EQ(store->GetInt("coins", -1), -1);
  EXPECT_EQ(store->GetString(std::string("coins\0x", 7)), "other");
  EXPECT_TRUE(store->HasKey("volume"));

  EXPECT_TRUE(store->DeleteAll());
  EXPECT_FALSE(store->HasKey("volume"));
  EXPECT_FALSE(store->HasKey(std::string("coins\0x", 7)));
  EXPECT_TRUE(store->SetInt("coins", 4)) << "the store stays usable after DeleteAll";
  EXPECT_EQ(store->GetInt("coins"), 4);
}

TEST(StoreTest, AnEmptyViewIsTheEmptyKeyAndTheEmptyValue) {
  auto store = Store::OpenInMemory();
  // A default-constructed view has no data pointer; it must not turn into SQL NULL.
  ASSERT_TRUE(store->SetString(std::string_view(), std::string_view()));
  EXPECT_TRUE(store->HasKey(""));
  // Getting "" and not the fallback shows that an empty value counts as stored, not as absent.
  EXPECT_EQ(store->GetString("", "fallback"), "");
}

// A file changed by another tool may hold rows the store never writes.
struct ForeignRow {
  const char* name;
  const char* insert;
};

void PrintTo(const ForeignRow& c, std::ostream* os) {
  *os << c.name;
}

// 4294967296 is 2^32, which cut to 32 bits would read as 0, and -1 would turn into the bit pattern
// 0xffffffff. Such rows must be rejected, not narrowed.
const ForeignRow kForeignRows[] = {
    {"IntTypeWithTextValue", "INSERT INTO entries VALUES ('k', 1, 'seven')"},
    {"IntOutOfRange", "INSERT INTO entries VALUES ('k', 1, 4294967296)"},
    {"FloatBitsOutOfRange", "INSERT INTO entries VALUES ('k', 2, -1)"},
    {"FloatTypeWithRealValue", "INSERT INTO entries VALUES ('k', 2, 1.5)"},
    {"StringTypeWithBlobValue", "INSERT INTO entries VALUES ('k', 3, x'41')"},
    {"UnknownType", "INSERT INTO entries VALUES ('k', 9, 7)"},
    {"NullValue", "INSERT INTO entries VALUES ('k', 1, NULL)"},
};

class StoreForeignRowTest : public ::testing::TestWithParam<ForeignRow> {};

TEST_P(StoreForeignRowTest, ReadsTheDefaultAndHasNoKnownType) {
  TempDir dir;
  // Opening and closing once creates the file and its entries table, which the raw INSERT needs.
  Store::Open(dir.Path()).reset();
  {
    RawConnection raw(dir / "prefs.db");
    ASSERT_TRUE(raw.Exec(GetParam().insert));
  }
  // Starts before the store is opened, so errors logged while opening count too.
  LogCapture capture;
  auto store = Store::Open(dir.Path());
  EXPECT_EQ(store->GetInt("k", -5), -5);
  EXPECT_EQ(store->GetFloat("k", -5.f), -5.f);
  EXPECT_EQ(store->GetString("k", "fallback"), "fallback");
  // Unknown, not Absent: the row exists but holds nothing a getter can return.
  EXPECT_EQ(store->TypeOf("k"), StoredType::Unknown);
  EXPECT_EQ(capture.Count(LogLevel::Error), 0u);
}

INSTANTIATE_TEST_SUITE_P(Rows, StoreForeignRowTest, ::testing::ValuesIn(kForeignRows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StoreFileTest, AWriteIsCommittedWhenItReturns) {
  auto store = Open();
  ASSERT_TRUE(store->SetInt("coins", 41));
  // Another connection only sees committed data; the store stays open meanwhile.
  RawConnection other(File());
  EXPECT_EQ(other.Query("SELECT value FROM entries WHERE key = 'coins'"), "41");
  ASSERT_TRUE(store->SetString("name", "Mira"));
  EXPECT_EQ(other.Query("SELECT value FROM entries WHERE key = 'name'"), "Mira");
  // WAL mode is recorded in the database file, so a second connection reports it too.
  EXPECT_EQ(other.Query("PRAGMA journal_mode"), "wal");
}

TEST_F(StoreFileTest, AWriteBlockedByAnotherWriterFailsWithOneLineAndKeepsTheOldValue) {
  // The temporary store is destroyed at the end of this statement, before the other connection
  // takes the lock.
  ASSERT_TRUE(Open()->SetInt("coins", 5));
  RawConnection other(File());
  // IMMEDIATE takes the write lock at once, without writing anything, and holds it until the
  // ROLLBACK below.
  ASSERT_TRUE(other.Exec("BEGIN IMMEDIATE"));

  LogCapture capture;
  // Opening needs no write lock, so another instance of the game does not block it.
  auto store = Open();
  EXPECT_EQ(store->Opening(), StoreOpening::Opened);
  EXPECT_FALSE(store->SetInt("coins", 6));
  EXPECT_FALSE(store->DeleteKey("coins"));
  // Comparing the whole vector checks the order and also that neither failure logged a second
  // error.
  EXPECT_EQ(
      capture.Texts(LogLevel::Error),
      (std::vector<std::string>{"store could not write key \"coins\" (database is locked)",
                                "store could not delete key \"coins\" (database is locked)"}));
  EXPECT_EQ(store->GetInt("coins"), 5) << "reads go on while another connection writes";

  ASSERT_TRUE(other.Exec("ROLLBACK"));
  // The same store object must recover once the lock is free, without being reopened.
  EXPECT_TRUE(store->SetInt("coins", 6));
  EXPECT_EQ(store->GetInt("coins"), 6);
}

// Caps the size of any file this process writes, as a full disk would; restored on exit.
class FileSizeCap {
 public:
  explicit FileSizeCap(rlim_t bytes) {
    // Done before the limit drops, since the default action of SIGXFSZ ends the process.
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);  // a write then fails instead of killing us
    getrlimit(RLIMIT_FSIZE, &previous_);
    rlimit capped = previous_;
    // Only the soft limit is lowered. The hard limit stays, so the destructor may raise the soft
    // one again without privileges.
    capped.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &capped);
  }
  ~FileSizeCap() {
    // Undone in reverse order, so the signal is still ignored for as long as the cap applies.
    setrlimit(RLIMIT_FSIZE, &previous_);
    std::signal(SIGXFSZ, previousHandler_);
  }
  FileSizeCap(const FileSizeCap&) = delete;
  FileSizeCap& operator=(const FileSizeCap&) = delete;

 private:
  rlimit previous_{};
  void (*previousHandler_)(int) = nullptr;
};

TEST_F(StoreFileTest, AWriteThatCannotReachTheDiskFailsWithOneLineAndTheStoreGoesOn) {
  auto store = Open();
  ASSERT_TRUE(store->SetInt("coins", 5));
  const std::string big(1 << 20, 'x');
  LogCapture capture;
  {
    // The value is 1048576 bytes and the cap 65536, so it cannot fit, while the small row written
    // earlier stays readable.
    FileSizeCap cap(64 * 1024);
    EXPECT_FALSE(store->SetString("replay\n1", big));
    EXPECT_EQ(store->GetString("replay\n1", "none"), "none");
    EXPECT_EQ(store->GetInt("coins"), 5);
  }
  // The newline in the key is logged as \x0a, which keeps the message on one line.
  EXPECT_EQ(
      capture.Texts(LogLevel::Error),
      std::vector<std::string>{"store could not write key \"replay\\x0a1\" (disk I/O error)"});
  EXPECT_TRUE(store->SetString("replay\n1", big));
  // Closed first so that the last check reads through a newly opened store.
  store.reset();
  EXPECT_EQ(Open()->GetString("replay\n1"), big);
}

// What one moment of the game changes goes in one batch: nothing of it reaches the file before
// the outermost batch ends, and then all of it does.
TEST_F(StoreFileTest, ABatchCommitsItsWritesTogetherWhenTheOutermostBatchEnds) {
  auto store = Open();
  ASSERT_TRUE(store->SetInt("coins", 5));
  ASSERT_TRUE(store->SetInt("gone", 1));
  RawConnection other(File());
  const auto committed = [&](const char* key) {
    return other.Query(std::string("SELECT value FROM entries WHERE key = '") + key + "'");
  };
  {
    Store::Batch outer(*store);
    EXPECT_TRUE(store->SetInt("coins", 6));
    EXPECT_TRUE(store->SetFloat("progress", 0.5f));
    {
      Store::Batch inner(*store);
      EXPECT_TRUE(store->SetString("name", "Mira"));
      EXPECT_TRUE(store->DeleteKey("gone"));
    }
    EXPECT_EQ(committed("name"), "<none>") << "an inner batch joins the outer one";
    EXPECT_EQ(committed("coins"), "5");
    EXPECT_EQ(store->GetInt("coins"), 6) << "the batch reads its own writes";
    EXPECT_EQ(store->GetString("name"), "Mira");
    EXPECT_FALSE(store->HasKey("gone"));
  }
  EXPECT_EQ(committed("coins"), "6");
  EXPECT_EQ(committed("name"), "Mira");
  EXPECT_EQ(committed("gone"), "<none>");
  ASSERT_TRUE(store->SetInt("coins", 7));
  EXPECT_EQ(committed("coins"), "7") << "after the batch, a write is committed at once again";
}

TEST_F(StoreFileTest, AnExceptionLeavingABatchDropsThatBatchsWritesOnly) {
  auto store = Open();
  ASSERT_TRUE(store->SetInt("coins", 5));
  LogCapture capture;
  {
    Store::Batch outer(*store);
    store->SetInt("level", 2);
    try {
      Store::Batch inner(*store);
      store->SetInt("coins", 6);
      throw std::runtime_error("a handler failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(store->GetInt("coins"), 5);
  }
  try {
    Store::Batch batch(*store);
    store->SetInt("coins", 8);
    store->SetInt("level", 3);
    throw std::runtime_error("a handler failed");
  } catch (const std::runtime_error&) {
  }
  store.reset();
  store = Open();
  EXPECT_EQ(store->GetInt("coins"), 5);
  EXPECT_EQ(store->GetInt("level"), 2) << "the outer batch still commits what it did";
  EXPECT_EQ(capture.Count(LogLevel::Error), 0u) << "the exception is its catcher's to report";
}

TEST_F(StoreFileTest, AProcessKilledInsideABatchKeepsNoneOfItsWrites) {
  ASSERT_TRUE(Open()->SetInt("coins", 5));
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    auto store = Open();
    {
      Store::Batch batch(*store);
      store->SetInt("coins", 6);
      store->SetInt("level", 1);
    }
    // Killed the moment the second write of the next batch is applied.
    store->SetWriteListener([](std::string_view key) {
      if (key == "level") std::raise(SIGKILL);
    });
    Store::Batch batch(*store);
    store->SetInt("coins", 7);
    store->SetInt("level", 2);
    std::_Exit(3);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
  auto store = Open();
  EXPECT_EQ(store->Opening(), StoreOpening::Opened);
  EXPECT_EQ(store->GetInt("coins"), 6);
  EXPECT_EQ(store->GetInt("level"), 1);
}

TEST_F(StoreFileTest, ABatchThatCannotBeCommittedKeepsNoneOfItsWritesAndSaysSoOnce) {
  auto store = Open();
  ASSERT_TRUE(store->SetInt("coins", 5));
  const std::string big(1 << 20, 'x');
  LogCapture capture;
  {
    FileSizeCap cap(64 * 1024);
    Store::Batch batch(*store);
    EXPECT_TRUE(store->SetInt("coins", 6));
    EXPECT_TRUE(store->SetString("replay", big));
  }
  EXPECT_EQ(
      capture.Texts(LogLevel::Error),
      std::vector<std::string>{
          "store could not commit a batch of 2 writes (disk I/O error); none of them is kept"});
  EXPECT_EQ(store->GetInt("coins"), 5);
  EXPECT_FALSE(store->HasKey("replay"));
  EXPECT_TRUE(store->SetInt("coins", 6));
  store.reset();
  EXPECT_EQ(Open()->GetInt("coins"), 6);
}

TEST(StoreTest, ABatchWorksTheSameOnAStoreInMemory) {
  auto store = Store::OpenInMemory();
  {
    Store::Batch batch(*store);
    store->SetInt("coins", 6);
  }
  try {
    Store::Batch batch(*store);
    store->SetInt("coins", 7);
    throw std::runtime_error("a handler failed");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(store->GetInt("coins"), 6);
}
}  // namespace
}  // namespace engine
