#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// A plain text file below the Resources folder, named without its ".txt" ("Names" is
// <root>/Names.txt), read whole and as it is. Empty when there is no such file or it cannot be
// read; the caller says what that means for it.
std::optional<std::string> LoadTextResource(std::string_view path);

}  // namespace engine
