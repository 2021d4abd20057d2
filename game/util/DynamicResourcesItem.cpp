/*
 * Derives an asset's name and load path purely by searching the path string; no file is opened or
 * checked.
 */
#include "game/util/DynamicResourcesItem.h"

#include "engine/core/Log.h"

namespace QuillLibrary {
namespace {

constexpr std::string_view kFolder = "Resources";
// The folder name and the separator after it.
constexpr size_t kSkip = kFolder.size() + 1;

}  // namespace

std::string DynamicResourcesItem::Name() const {
  const size_t slash = path.find_last_of("/\\");
  std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
  // Only the last extension goes: "Rink.v2.json" becomes "Rink.v2".
  const size_t dot = file.rfind('.');
  if (dot != std::string::npos) file.erase(dot);
  return file;
}

std::optional<std::string> DynamicResourcesItem::RelativePath() const {
  const size_t folder = path.rfind(kFolder);
  // A path that ends right after the folder name would put the start past the end, where substr
  // throws.
  if (folder == std::string::npos || folder + kSkip > path.size()) return std::nullopt;
  // In "assets/Resources/Stages/Rink 02.json" the folder starts at 7 and kSkip is 10, so the rest
  // begins at 17, with "Stages".
  std::string relative = path.substr(folder + kSkip);
  const size_t dot = relative.rfind('.');
  if (dot == std::string::npos || dot == 0) return std::nullopt;
  relative.erase(dot);
  return relative;
}

std::optional<std::string> DynamicResourcesItem::RequireRelativePath() const {
  std::optional<std::string> relative = RelativePath();
  if (!relative) {
    engine::Log::Error("resource item of " + (type.empty() ? std::string("an asset") : type) +
                       ": the path \"" + path +
                       "\" is not a file with an extension below a \"Resources\" folder");
  }
  return relative;
}

}  // namespace QuillLibrary
