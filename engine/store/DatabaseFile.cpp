/*
 * Judges SQLite files before and after SQLite opens them, and moves bad ones out of the way.
 * InspectHeader reads the raw bytes without SQLite, while FromError turns a connection's last
 * error into the same kind of Inspection. A caller that gets Unusable closes its handles and calls
 * KeepAside, which treats the main file and its side files as one unit. No state is kept between
 * calls.
 */
#include "engine/store/DatabaseFile.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <fstream>
#include <iterator>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/store/Sqlite.h"

namespace engine::database_file {

namespace fs = std::filesystem;

bool MeansUnusable(int code) {
  // Extended codes carry the primary one in their low byte: SQLITE_CORRUPT_VTAB is 267, and 267 &
  // 0xff is 11, SQLITE_CORRUPT.
  const int primary = code & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

Inspection FromError(sqlite3* db) {
  const Verdict verdict =
      MeansUnusable(sqlite3_extended_errcode(db)) ? Verdict::Unusable : Verdict::Failed;
  return {verdict, SqliteError(db), 0};
}

std::string OneLine(std::string text) {
  for (char& c : text) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  return text;
}

bool Exists(const fs::path& path) {
  std::error_code error;
  // The link itself is looked at, not its target, so a dangling link still counts as a taken name.
  return fs::symlink_status(path, error).type() != fs::file_type::not_found;
}

fs::path WithSuffix(const fs::path& path, std::string_view suffix) {
  return fs::path(path.string() + std::string(suffix));
}

Inspection InspectHeader(const fs::path& file) {
  // The explicit length keeps the closing zero byte, which is part of the 16 bytes compared.
  constexpr std::string_view kMagic("SQLite format 3\0", 16);
  std::ifstream in(file, std::ios::binary);
  if (!in) return {};  // missing (a new store) or unreadable: SQLite says which
  char header[100];
  in.read(header, sizeof header);
  const auto size = static_cast<size_t>(in.gcount());
  if (size == 0) {
    if (Exists(WithSuffix(file, "-wal"))) {
      return {Verdict::Unusable, "empty file beside a write-ahead log", 0};
    }
    return {};
  }
  if (size < sizeof header || std::string_view(header, kMagic.size()) != kMagic) {
    return {Verdict::Unusable, "file is not a database", 0};
  }
  const auto byte = [&](size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(header[at]));
  };
  const auto word = [&](size_t at) {
    return byte(at) << 24 | byte(at + 1) << 16 | byte(at + 2) << 8 | byte(at + 3);
  };
  const std::uint32_t pageSize = byte(16) << 8 | byte(17);
  // The page count is only kept up to date by writers that also stamp it with the change
  // counter; older ones leave the stamps apart.
  if (word(92) == word(24) && !Exists(WithSuffix(file, "-wal"))) {
    // A page size of 65536 does not fit the two header bytes and is stored as 1. Ten pages of 4096
    // bytes expect 40960; a longer file passes, a shorter one is refused.
    const std::uintmax_t expected =
        static_cast<std::uintmax_t>(word(28)) * (pageSize == 1 ? 65536u : pageSize);
    std::error_code error;
    const std::uintmax_t actual = fs::file_size(file, error);
    if (!error && actual < expected) {
      return {
          Verdict::Unusable,
          fmt::format("file is cut short: {} bytes of the {} its header counts", actual, expected),
          0};
    }
  }
  return {};
}

void RemoveQuietly(const fs::path& path) {
  std::error_code ignored;
  fs::remove(path, ignored);
}

std::string UtcStamp(std::chrono::system_clock::time_point now) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
  return text;
}

std::optional<fs::path> KeepAside(const fs::path& file, std::chrono::system_clock::time_point now,
                                  std::string& error) {
  const std::string base = file.string() + ".corrupt-" + UtcStamp(now);
  fs::path target;
  for (int attempt = 1;; ++attempt) {
    // The stamp only resolves seconds, so a second file kept aside within one gets "-2", the next
    // "-3". A name is free only when its side names are too.
    target = attempt == 1 ? fs::path(base) : fs::path(fmt::format("{}-{}", base, attempt));
    const bool taken =
        std::any_of(std::begin(kSideSuffixes), std::end(kSideSuffixes),
                    [&](std::string_view suffix) { return Exists(WithSuffix(target, suffix)); });
    if (!taken) break;
  }
  std::vector<std::pair<fs::path, fs::path>> moved;
  for (std::string_view suffix : kSideSuffixes) {
    const fs::path from = WithSuffix(file, suffix);
    if (!Exists(from)) continue;
    const fs::path to = WithSuffix(target, suffix);
    std::error_code failure;
    fs::rename(from, to, failure);
    if (failure) {
      // Undone in reverse order. The reason comes from the rename that failed; errors while moving
      // back are dropped.
      for (auto it = moved.rbegin(); it != moved.rend(); ++it) {
        std::error_code ignored;
        fs::rename(it->second, it->first, ignored);
      }
      error = failure.message();
      return std::nullopt;
    }
    moved.emplace_back(from, to);
  }
  return target;
}

}  // namespace engine::database_file
