/*
 * Puts one shared material on the buildings and another on the quads, using the same helper for
 * both lists. The materials are read afresh at each ApplySettings call, so a caller such as Stage
 * assigns them first.
 */
#include "game/activities/StageBG.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/MeshRenderer.h"
#include "engine/serial/TypeBuilder.h"

namespace {

void Paint(const StageBG& owner, const std::vector<engine::Ref<engine::GameObject>>& objects,
           const engine::Ref<engine::Material>& material, const char* listName) {
  if (!material) return;
  for (const engine::Ref<engine::GameObject>& object : objects) {
    // An empty slot is passed over silently, while an object without a renderer is logged by list
    // and name. Either way the loop goes on, so one bad entry does not leave the rest unpainted.
    if (!object) continue;
    auto* renderer = object->GetComponent<engine::MeshRenderer>();
    if (renderer == nullptr) {
      engine::Log::Warning(std::string("StageBG: ") + listName + " entry \"" + object->Name() +
                               "\" has no mesh renderer to paint",
                           &owner);
      continue;
    }
    renderer->SetSharedMaterial(material);
  }
}

}  // namespace

void StageBG::ApplySettings() {
  Paint(*this, bgBuildings, buildingsColor, "bgBuildings");
  Paint(*this, bgQuads, quadsMaterials, "bgQuads");
}

void StageBG::Describe(engine::TypeBuilder<StageBG>& type) {
  type.Field("bgBuildings", &StageBG::bgBuildings);
  type.Field("buildingsColor", &StageBG::buildingsColor);
  type.Field("bgQuads", &StageBG::bgQuads);
  type.Field("quadsMaterials", &StageBG::quadsMaterials);
}
