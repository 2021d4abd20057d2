#include "engine/serial/Template.h"

#include "engine/core/GameObject.h"
#include "engine/core/LiveCount.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

namespace engine {
namespace {

void CountHierarchy(const GameObject& object, int64_t& objects, int64_t& components) {
  ++objects;
  components += static_cast<int64_t>(object.Components().size());
  const Transform& transform = *object.transform();
  for (size_t i = 0; i < transform.ChildCount(); ++i)
    CountHierarchy(*transform.GetChild(i)->gameObject(), objects, components);
}

}  // namespace

Template::Template(std::string path, std::unique_ptr<Scene> holder, GameObject& root)
    : Object(std::move(path)), holder_(std::move(holder)), root_(&root) {
  // Its objects are counted apart from those of the scenes, which must come back to the same
  // numbers at every load while the cache of templates fills as content is first used.
  for (const GameObject* top : holder_->RootObjects())
    CountHierarchy(*top, objects_, components_);
  LiveCount::Add(LiveCount::kTemplateObjects, objects_);
  LiveCount::Add(LiveCount::kTemplateComponents, components_);
}

Template::~Template() {
  LiveCount::Add(LiveCount::kTemplateObjects, -objects_);
  LiveCount::Add(LiveCount::kTemplateComponents, -components_);
}

}  // namespace engine
