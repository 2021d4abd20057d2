#pragma once

#include <string_view>

#include "engine/core/Ref.h"
#include "game/ui/collections/SkinsConfig.h"

namespace engine {
class GameObject;
class Object;
class Transform;
}  // namespace engine

// A skin's model standing in a menu: a copy of its skater under the menu's spawn location, on
// the one layer the menu's preview camera draws, in its menu pose and out of play. One model
// at a time: showing another skin destroys the one on show first.
class SkaterPreview {
 public:
  static constexpr std::string_view kLayer = "UI";
  static constexpr std::string_view kState = "IdleMenu";

  // The new model, or nothing (with the reason in the log, naming context) when the skin's
  // model cannot be loaded or there is no spawn location; the old one is gone either way.
  engine::GameObject* Show(const SkinsConfig::SkinData& skin, engine::Transform* spawnLocation,
                           const engine::Object& context);
  // Back in the menu pose, as after Show; nothing when no model is on show.
  void Replay(const engine::Object& context) const;
  void Clear();

  engine::GameObject* Model() const { return model_.Get(); }

 private:
  engine::Ref<engine::GameObject> model_;
};
