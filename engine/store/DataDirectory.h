#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Where the game keeps what it writes (prefs.db and its copies): `explicitDir` (the --data-dir
// flag) when given, else $XDG_DATA_HOME/axel, else $HOME/.local/share/axel. Unset, empty and
// relative environment values are skipped, as the XDG base directory rules ask. Empty when
// nothing is left to choose from. Touches nothing on disk.
std::filesystem::path ChooseDataDirectory(const std::filesystem::path& explicitDir,
                                          std::string_view xdgDataHome, std::string_view home);

// Chooses with the process environment and creates the directory with its parents. Returns
// nothing when no directory can be chosen, or it cannot be created or written to: after one
// error line, or,
// given `problem`, with the reason there instead, for a caller that says more in its own line.
std::optional<std::filesystem::path> PrepareDataDirectory(
    const std::filesystem::path& explicitDir = {}, std::string* problem = nullptr);

}  // namespace engine
