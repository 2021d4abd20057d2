#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace engine {

// Documents keep their keys in the order they were written, so that the first problem reported
// is the first one a reader meets in the file, and saved documents read like authored ones.
using Json = nlohmann::ordered_json;

// One key as a JSON pointer token: "~" and "/" are escaped so the pointer stays unambiguous.
inline std::string PointerToken(std::string_view key) {
  std::string token;
  token.reserve(key.size());
  for (const char c : key) {
    if (c == '~') {
      token += "~0";
    } else if (c == '/') {
      token += "~1";
    } else {
      token += c;
    }
  }
  return token;
}

}  // namespace engine
