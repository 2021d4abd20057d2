#pragma once

#include <functional>
#include <string>
#include <vector>

#include "game/activities/LevelDatabase.h"

namespace engine {
class GameObject;
}

namespace contentcheck {

// The skater the checks send down a stage, as the skater templates and the game's
// configuration make it.
struct Skater {
  float radius = 0.35f;  // the capsule, standing on the ice
  float height = 1.926f;
  float centreY = 0.963f;
  float trackSpeed = 20.0f;
  float perfectReaction = 0.3f;
  float throwJumpDuration = 1.55f;
  float moveDuration = 0.9f;             // a move locks the buttons this long
  float secondsPerTweenPosition = 5.0f;  // a rink's lap takes this per tween position
};

// Sends the skater's capsule along the stage's way (down the track from the spawn point, or
// round the rink's path as the skater's tween makes it) and faults, one line each, an obstacle
// whose start zone it does not enter before the obstacle's body, a start zone it reaches while
// still in the air from a couples throw, a start zone that comes while the move made at the
// obstacle before still locks the buttons, and a start zone entered before the obstacle before
// it is passed, so that one press would count for both. `pointerOf` names an object's record.
void CheckFairness(const std::string& file, const engine::GameObject& root,
                   LevelDatabase::LevelType kind, const Skater& skater,
                   const std::function<std::string(const engine::GameObject*)>& pointerOf,
                   std::vector<std::string>& faults);

}  // namespace contentcheck
