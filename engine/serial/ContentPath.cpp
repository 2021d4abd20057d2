#include "engine/serial/ContentPath.h"

namespace engine {

std::string ContentPath::Problem(std::string_view path) {
  if (path.empty()) return "the path is empty";
  // A NUL would end the name early for the file system, so "Tree.json\0" would pass the
  // extension rule below and open Tree.json; other control characters are never a name's.
  for (const char c : path) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f) return "a path may not contain NUL or control characters";
  }
  if (path.find('\\') != std::string_view::npos) return "a path uses forward slashes only";
  if (path.front() == '/' || path.find(':') != std::string_view::npos) {
    return "a path is relative to the content folder, not absolute";
  }
  if (path.ends_with(".json")) return "a path is written without its extension";
  size_t start = 0;
  while (start <= path.size()) {
    const size_t slash = path.find('/', start);
    const std::string_view part = path.substr(
        start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    if (part.empty()) return "a path has no empty parts";
    if (part == "." || part == "..") return "a path may not contain \".\" or \"..\" parts";
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return {};
}

}  // namespace engine
