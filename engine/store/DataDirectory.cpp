#include "engine/store/DataDirectory.h"

#include <fmt/format.h>

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>

#include "engine/core/Log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

std::string_view Environment(const char* name) {
  const char* value = std::getenv(name);
  // The view points into the environment's own storage, so it must be used before the variable
  // changes.
  return value != nullptr ? std::string_view(value) : std::string_view();
}

bool UsableBase(std::string_view value) {
  return !value.empty() && fs::path(value).is_absolute();
}

}  // namespace

fs::path ChooseDataDirectory(const fs::path& explicitDir, std::string_view xdgDataHome,
                             std::string_view home) {
  // An explicit directory wins even when relative. With none given, XDG_DATA_HOME=data and
  // HOME=/home/p, the relative value is passed over and the result is /home/p/.local/share/axel.
  if (!explicitDir.empty()) return explicitDir;
  if (UsableBase(xdgDataHome)) return fs::path(xdgDataHome) / "axel";
  if (UsableBase(home)) return fs::path(home) / ".local" / "share" / "axel";
  return {};
}

std::optional<fs::path> PrepareDataDirectory(const fs::path& explicitDir, std::string* problem) {
  const auto fail = [&](std::string why) -> std::optional<fs::path> {
    if (problem != nullptr) {
      *problem = std::move(why);
    } else {
      Log::Error(why);
    }
    return std::nullopt;
  };
  fs::path chosen =
      ChooseDataDirectory(explicitDir, Environment("XDG_DATA_HOME"), Environment("HOME"));
  if (chosen.empty()) {
    return fail(
        "no data directory: none given with --data-dir, and neither XDG_DATA_HOME nor HOME "
        "is set to an absolute path");
  }
  // Messages and the store's file names stay meaningful whatever the working directory becomes.
  std::error_code error;
  fs::path absolute = fs::absolute(chosen, error);
  if (!error) chosen = std::move(absolute);
  fs::create_directories(chosen, error);
  // create_directories succeeds quietly on an existing path even when it is a plain file.
  if (!error && !fs::is_directory(chosen, error) && !error) {
    error = std::make_error_code(std::errc::not_a_directory);
  }
  if (error) {
    return fail(fmt::format("data directory {} cannot be created ({})",
                            Log::Escaped(chosen.string()), error.message()));
  }
  // A directory the game may not write to (read-only, or another user's) is found here, in one
  // line, rather than by each file that would fail in it.
  if (access(chosen.c_str(), W_OK | X_OK) != 0) {
    return fail(fmt::format("data directory {} cannot be written ({})",
                            Log::Escaped(chosen.string()), std::generic_category().message(errno)));
  }
  return chosen;
}

}  // namespace engine
