#pragma once

#include <glm/vec3.hpp>

#include "game/core/GameEvents.h"
#include "game/ui/UIController.h"
#include "game/ui/screens/LeaderboardView.h"

namespace engine {
template <typename T>
class TypeBuilder;
}

// Opens the ranking screen on ShowLeaderboard and puts it away on its next button; a quick
// double tap on the list brings it back to the player's row.
class LeaderboardViewController : public UIController<LeaderboardView> {
 public:
  static constexpr glm::vec3 kAway{-5000.0f, 0.0f, 0.0f};
  static constexpr float kDoubleTapSeconds = 0.3f;

  void Init() override;

  static void Describe(engine::TypeBuilder<LeaderboardViewController>& type);

 private:
  void OnShowLeaderboard(const GameEvents::ShowLeaderboard&);
  void PlaceAt(const glm::vec3& position);
};
