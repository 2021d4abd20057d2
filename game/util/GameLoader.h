#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/routine/Routine.h"

namespace engine {
template <typename T>
class TypeBuilder;
}

namespace QuillLibrary {

// For a boot scene: loads the next scene in the background and lets it in after a wait.
class GameLoader : public engine::Component {
 public:
  std::string sceneName = "Game";
  // Seconds of game time before the loaded scene may replace this one.
  float waitTime = 3.0f;
  // Run when the scene is allowed in. Bound by code: documents cannot name callbacks.
  std::vector<std::function<void()>> onLoaded;

  static void Describe(engine::TypeBuilder<GameLoader>& type);

  void OnFirstFrame() override;

 private:
  engine::Routine LoadScene();
};

}  // namespace QuillLibrary
