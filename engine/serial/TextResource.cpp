/*
 * Reads a text file in one go from the current resources root, in binary mode so that line endings
 * arrive unchanged, and caches nothing.
 */
#include "engine/serial/TextResource.h"

#include <fstream>
#include <iterator>

#include "engine/serial/Resources.h"

namespace engine {

std::optional<std::string> LoadTextResource(std::string_view path) {
  std::ifstream in(Resources::Root() / (std::string(path) + ".txt"), std::ios::binary);
  if (!in) return std::nullopt;
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return text;
}

}  // namespace engine
