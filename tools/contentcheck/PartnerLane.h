#pragma once

#include <functional>
#include <string>
#include <vector>

#include "game/activities/LevelDatabase.h"

namespace engine {
class GameObject;
}

namespace contentcheck {

// Where the partner skates across the track, as the skater templates place it relative to the
// player (who skates x = 0): beside the player at the partner point, and at the couple point
// while holding the player in a couples section. It takes a second (the approach, at the
// skaters' top speed) to go from one to the other.
struct PartnerLane {
  float side = 3.0f;
  float holding = 0.62f;
  float radius = 0.35f;
  float approach = 20.0f;
};

// Faults, one line each, an obstacle whose model in the player's lane stands where the partner's
// capsule passes: inside a couples section the partner holds the player at the couple point,
// and a model as wide as the player's lane would have the partner skate through it while the
// player is thrown over. The line names the obstacle and how far into the capsule it reaches.
void CheckPartnerLane(const std::string& file, const engine::GameObject& root,
                      LevelDatabase::LevelType kind, const PartnerLane& partner,
                      const std::function<std::string(const engine::GameObject*)>& pointerOf,
                      std::vector<std::string>& faults);

}  // namespace contentcheck
