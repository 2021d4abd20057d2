/*
 * On the first frame, swaps the shape drawn by the object's mesh renderer for a random pick from a
 * configured list and, when asked, adds a random turn on top of the object's present rotation.
 */
#include "game/util/MeshSwitcher.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshRenderer.h"
#include "engine/serial/TypeBuilder.h"
#include "game/util/Collections.h"

namespace QuillLibrary {

void MeshSwitcher::Describe(engine::TypeBuilder<MeshSwitcher>& type) {
  type.Field("meshes", &MeshSwitcher::meshes);
  type.Field("useRandomRot", &MeshSwitcher::useRandomRot);
  type.Field("randomRotations", &MeshSwitcher::randomRotations);
}

void MeshSwitcher::OnFirstFrame() {
  auto* holder = GetComponent<engine::MeshRenderer>();
  // Without a renderer the object stays as it is: returning here skips the random turn too.
  if (holder == nullptr) {
    engine::Log::Error("no mesh renderer to give a mesh", this);
    return;
  }
  // Scenery: chosen for the eye, from the effects' stream.
  holder->primitive = Collections::RandomItem(meshes, engine::Random::Effects());
  holder->mesh = nullptr;  // an own mesh would hide the shape
  if (useRandomRot)
    transform()->Rotate(Collections::RandomItem(randomRotations, engine::Random::Effects()));
}

}  // namespace QuillLibrary
