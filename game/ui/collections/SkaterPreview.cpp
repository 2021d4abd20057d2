/*
 * Puts a copy of a skin's skater under a menu's spawn location and turns it into a still exhibit.
 * Show clears the old model, loads and copies the new one, moves it to the preview layer, disables
 * its player script and colliders, and ends with Replay, which starts the menu pose. Failures
 * along the way are reported against the caller's context object.
 */
#include "game/ui/collections/SkaterPreview.h"

#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/serial/Instantiate.h"
#include "game/skaters/Player.h"
#include "game/util/GameObjectExt.h"

engine::GameObject* SkaterPreview::Show(const SkinsConfig::SkinData& skin,
                                        engine::Transform* spawnLocation,
                                        const engine::Object& context) {
  Clear();
  // The catalogue is shared read-only data; a copy of the item keeps its own cache.
  auto item = skin.skin;
  if (spawnLocation == nullptr) {
    engine::Log::Warning("no spawnLocation to show \"" + item.path + "\" on", &context);
    return nullptr;
  }
  const ::Player* model = item.Load();
  if (model == nullptr) {
    engine::Log::Error("the model of skin " + skin.Key() + " (\"" + item.path +
                           "\") cannot be loaded; the menu shows no preview of it",
                       &context);
    return nullptr;
  }
  engine::GameObject* made = engine::Instantiate(*model->gameObject(), spawnLocation);
  if (made == nullptr) return nullptr;
  // Remembered before the remaining setup, because Replay and Clear find the model through this
  // reference.
  model_ = made;
  QuillLibrary::GameObjectExt::SetLayerRecursively(*made, engine::Layers::NameToLayer(kLayer));
  made->transform()->SetLocalPosition(glm::vec3(0.0f));
  // A picture, not a skater: it must not run nor touch a trigger.
  if (auto* player = made->GetComponent<::Player>()) player->SetEnabled(false);
  // Colliders can sit anywhere below the root, so the whole hierarchy is searched.
  for (engine::Collider* collider : made->GetComponentsInChildren<engine::Collider>(true))
    collider->SetEnabled(false);
  Replay(context);
  return made;
}

void SkaterPreview::Replay(const engine::Object& context) const {
  engine::GameObject* model = model_.Get();
  if (model == nullptr) return;
  if (auto* animator = model->GetComponentInChildren<engine::Animator>(true)) {
    animator->Play(kState);
  } else {
    engine::Log::Warning("\"" + model->Name() + "\" has no animator to play " + std::string(kState),
                         &context);
  }
}

// Destroys at once, so the old model is gone before Show makes the next one under the same spawn
// location.
void SkaterPreview::Clear() {
  if (model_) engine::DestroyImmediate(model_.Get());
  model_.Reset();
}
