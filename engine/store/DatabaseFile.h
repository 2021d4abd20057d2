#pragma once

// What the store and the event log share about the SQLite files they keep in the data
// directory: telling a file that cannot be trusted from one that cannot be used right now, and
// keeping a bad one aside, byte for byte, under a name of its own. Only for engine/store.

#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine::database_file {

enum class Verdict {
  Ready,
  Unusable,  // the bytes are not a file we can trust: keep them aside and start again
  Failed,    // the file could not be used right now; it may be fine, so it stays where it is
};

struct Inspection {
  Verdict verdict = Verdict::Ready;
  std::string reason;
  int version = 0;
};

// Only these codes speak about the file's content. Locks, permissions, a full disk or an I/O
// error say nothing about it, and moving a good file aside for them would lose what it holds
// for no reason.
bool MeansUnusable(int code);
// The connection's last error, as a verdict.
Inspection FromError(sqlite3* db);

std::string OneLine(std::string text);
bool Exists(const std::filesystem::path& path);
std::filesystem::path WithSuffix(const std::filesystem::path& path, std::string_view suffix);
void RemoveQuietly(const std::filesystem::path& path);

// Looked at before SQLite opens the file, because SQLite itself would destroy evidence: beside
// a file that is not a database, or an empty one, it discards the -wal as stale when the
// connection closes, and that log may hold the last writes. Also refuses a file shorter than
// its header says (cut off by a copy or a full disk) when no -wal beside it could hold the rest.
Inspection InspectHeader(const std::filesystem::path& file);

// A database file only means something together with its side files: the -wal holds commits
// not yet in the main file (the -shm indexes it), and a -journal holds pages to roll back.
// Left behind, any of them would be applied to whatever file next takes the name.
inline constexpr std::string_view kSideSuffixes[] = {"", "-wal", "-shm", "-journal"};

// Renames `file` (whatever it is, a directory too) and its side files to an unused name beside
// it, `file`.corrupt-<UTC time of `now`>. Every handle on them must be closed. All or nothing:
// on failure whatever was moved is moved back, and `error` says why.
std::optional<std::filesystem::path> KeepAside(const std::filesystem::path& file,
                                               std::chrono::system_clock::time_point now,
                                               std::string& error);

}  // namespace engine::database_file
