#pragma once

#include <string>
#include <string_view>

namespace engine {

// Names of content given by game code or by other documents: "Stages/Rink 02" (forward slashes,
// no extension, relative to the content folder). Outside input must not reach files beside the
// content, so absolute paths and ".." are refused rather than resolved.
class ContentPath {
 public:
  // Why the path is refused, or empty when it is fine.
  static std::string Problem(std::string_view path);
};

}  // namespace engine
