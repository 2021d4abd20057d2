#pragma once

#include <memory>
#include <string>

namespace engine {

class AsyncOperation;
class Scene;

// The scene calls of the running engine, for game code that has no Engine at hand.
class SceneManager {
 public:
  // Switches at the end of this frame; a scene that cannot be built keeps the current one.
  static void LoadScene(const std::string& name);
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
  static Scene* GetActiveScene();
};

}  // namespace engine
