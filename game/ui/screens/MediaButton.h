#pragma once

#include <string>
#include <string_view>

#include "engine/core/Component.h"

namespace engine {
template <typename T>
class TypeBuilder;
}

// A button of the settings panel that opens one of the game's pages on the web (its social
// media), in the system's browser. The address is the designer's (`link`); the button on the
// same object opens it. Only https: addresses are opened, and anything else is refused in one
// line: the address comes from content, which must not reach a program or a file.
class MediaButton : public engine::Component {
 public:
  std::string link;

  // Opens `uri` in the browser; false when it is refused or cannot be opened.
  bool MediaLink(std::string_view uri);

  void OnFirstFrame() override;

  static void Describe(engine::TypeBuilder<MediaButton>& type);
};
