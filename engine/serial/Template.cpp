#include "engine/serial/Template.h"

#include "engine/core/Scene.h"

namespace engine {

Template::Template(std::string path, std::unique_ptr<Scene> holder, GameObject& root)
    : Object(std::move(path)), holder_(std::move(holder)), root_(&root) {}

Template::~Template() = default;

}  // namespace engine
