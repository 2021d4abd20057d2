#pragma once

#include <memory>
#include <string>

#include "engine/core/Engine.h"

namespace engine {

class Registry;

// Builds scenes from <scenes root>/<Name>.json (see DocumentReader for the shape). A scene
// that cannot be built is refused whole with one error line, and the engine keeps the scene
// it has.
class JsonSceneSource : public SceneSource {
 public:
  JsonSceneSource();
  explicit JsonSceneSource(const Registry& registry);

  std::unique_ptr<Scene> BuildScene(const std::string& name) override;

 private:
  const Registry& registry_;
};

}  // namespace engine
