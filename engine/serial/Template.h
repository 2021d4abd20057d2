#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Object.h"

namespace engine {

class GameObject;
class Scene;

// A hierarchy kept outside the game to be copied by Instantiate. Its objects live in a scene of
// their own that never runs, so they get no hooks; references between them are copied as
// references between each instance's own objects.
class Template final : public Object {
 public:
  Template(std::string path, std::unique_ptr<Scene> holder, GameObject& root);
  ~Template() override;

  const GameObject& Root() const { return *root_; }

 private:
  std::unique_ptr<Scene> holder_;
  GameObject* root_;
  int64_t objects_ = 0;  // what its hierarchy held when it was made
  int64_t components_ = 0;
};

}  // namespace engine
