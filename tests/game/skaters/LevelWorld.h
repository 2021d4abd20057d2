#pragma once

// The real game scene with a level prepared, and handles on its stage and skaters.

#include <functional>
#include <glm/glm.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Button.h"
#include "game/activities/Obstacle.h"
#include "game/activities/RinkActivity.h"
#include "game/activities/Stage.h"
#include "game/activities/TrackActivity.h"
#include "game/skaters/Partner.h"
#include "game/skaters/Player.h"
#include "game/ui/screens/GameView.h"
#include "game/ui/screens/GameViewController.h"
#include "game/ui/screens/ScreenWorld.h"

namespace leveltest {

// levelsCompleted picks the kind: 3 plays a track level, 2 a rink level (the level selection).
class LevelWorld : public screentest::ScreenWorld {
 public:
  explicit LevelWorld(int levelsCompleted = 3, const std::function<void(engine::Store&)>& seed = {})
      : ScreenWorld(levelsCompleted, seed) {}

  Player& ThePlayer() { return Find<Player>(); }
  Stage& TheStage() { return Find<Stage>(); }
  Partner* ThePartner() { return scene->FindObjectOfType<Partner>(true); }

  template <typename T>
  std::vector<T*> All() {
    std::vector<T*> found;
    for (auto* each : scene->FindObjectsOfType<T>(true))
      found.push_back(each);
    return found;
  }

  // The first collider with this tag below the stage object named `under`.
  engine::Collider& Tagged(std::string_view tag, int skip = 0) {
    for (engine::Collider* collider :
         TheStage().gameObject()->GetComponentsInChildren<engine::Collider>(true)) {
      if (collider->CompareTag(tag) && skip-- == 0) return *collider;
    }
    throw std::runtime_error("the stage has no such collider: " + std::string(tag));
  }

  void Start() {
    GameEvents::Publish(GameEvents::ActivityStart{});
    Frames(1);
  }

  // Plays as a player who does everything right: taps each required move's button as soon as it
  // takes presses, and `endSpinTap` through the end spin, until the end point or `maxFrames`.
  // `afterFrame` hears the number of each frame played. Gives the frames played.
  int PlayPerfectly(glm::vec2 endSpinTap, const std::function<void(int)>& afterFrame = {},
                    int maxFrames = 6000) {
    Player& player = ThePlayer();
    auto& buttons = Find<GameViewController>().View()->figureBtns;
    int cooldown = 0;
    int frame = 0;
    for (; frame < maxFrames && !player.endPointReached; ++frame) {
      if (cooldown > 0) {
        --cooldown;
      } else if (player.atEndSpin) {
        Platform().Tap(endSpinTap);
        cooldown = 12;
      } else if (player.requiredMove >= 0 && !player.movePerformed) {
        engine::ui::Button& button = *buttons.at(static_cast<size_t>(player.requiredMove));
        if (button.gameObject()->ActiveInHierarchy() && button.Interactable()) {
          Platform().Tap(ScreenPoint(*button.gameObject()));
          cooldown = 3;
        }
      }
      Frames(1);
      if (afterFrame) afterFrame(frame);
    }
    return frame;
  }
};

}  // namespace leveltest
