#pragma once

#include <optional>
#include <string>

namespace engine {
template <typename T>
class TypeBuilder;
}

namespace QuillLibrary {

// Where a content asset lives, as designers write it: its file path with the extension,
// somewhere below a folder named "Resources" ("assets/Resources/Stages/Rink 02.json").
struct DynamicResourcesItem {
  std::string path;
  // The asset type's full name, filled when the item is made.
  std::string type;
  // Carried for content tools; nothing reads it at run time.
  std::string guid;

  DynamicResourcesItem() = default;
  explicit DynamicResourcesItem(std::string typeName) : type(std::move(typeName)) {}

  // The file name without folders and extension: "Rink 02".
  std::string Name() const;
  // The path Resources loads by: everything after the last "Resources" folder and its
  // separator, without the extension ("Stages/Rink 02"); nothing when the path is not below a
  // Resources folder or has no extension.
  std::optional<std::string> RelativePath() const;
  // RelativePath, or nothing after an error line naming the item's path and why.
  std::optional<std::string> RequireRelativePath() const;
};

}  // namespace QuillLibrary
