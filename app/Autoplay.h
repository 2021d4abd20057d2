#pragma once

#include <cstdint>
#include <deque>
#include <glm/vec2.hpp>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "game/activities/StartZone.h"

namespace engine {
class Collider;
class Engine;
class GameObject;
class Scene;
}  // namespace engine
namespace engine::ui {
class Button;
}

class EndView;
class GameView;
class HomeView;
class LeaderboardView;
class OBView;
class SkinUnlockView;
class Obstacle;
class Player;

namespace axel {

enum class AutoplaySkill { Perfect, Mixed, Poor };

// Parses "perfect", "mixed" or "poor".
std::optional<AutoplaySkill> ParseAutoplaySkill(const std::string& text);

// A bot that plays levels the way a person does. It looks at what is on the screen (the home
// screen's play button, the obstacle ahead and its start zone, an onboarding hand, the end
// spin's tap prompt) and answers with pointer presses, drags and taps queued on the engine's
// input, so every lock of the HUD's buttons and every screen is exercised. It never publishes a
// bus record or calls game code to skip a step. Its timing and mistakes come from its skill and
// a generator seeded once, so a run with a fixed frame time repeats exactly.
class Autoplay {
 public:
  Autoplay(AutoplaySkill skill, uint64_t seed, int levels);

  // Every tap presses and lets go in the same frame, as the quickest click does; drags stay
  // drags.
  void SetQuickTaps(bool quick) { quickTaps_ = quick; }

  // Looks at the scene before the frame and queues the input the frame will see.
  void BeforeFrame(engine::Engine& engine);

  // True once the run is over: the wanted levels are satisfied, no further level started, or
  // a level ran out of time.
  bool Finished() const { return finished_; }
  // The process status the run ends with: 0 when every level it played was satisfied.
  int ExitStatus() const { return exitStatus_; }
  int LevelsSatisfied() const { return satisfied_; }

  // A level that has not ended after this much game time is stuck: a fault of the level or the
  // game, reported and ended.
  static constexpr double kLevelTimeout = 300.0;
  // A screen between levels (or the home screen) that the bot has not got past in this long
  // holds it stuck: the run ends naming the screen. Counted in unscaled time, which goes on
  // while an ad holds the game still.
  static constexpr double kScreenTimeout = 60.0;

 private:
  enum class Pointer { Press, Move, Release };
  struct Scripted {
    int frame = 0;  // how many frames from now
    Pointer kind = Pointer::Press;
    glm::vec2 position{0.0f};
  };
  struct Planned {
    double at = 0.0;     // game time
    int move = -1;       // move index; -1 presses nothing (a missed obstacle)
    double until = 0.0;  // game time the obstacle's window closes
  };

  void NewScene(engine::Scene& scene);
  void Look(engine::Scene& scene, double now);
  // Between a satisfied level and the next scene: ads, the end screen, the unlock reward
  // screen and the leaderboard, each answered by tapping what a player would.
  void BetweenLevels(engine::Scene& scene, double real);
  // The full-screen ad on top, if any: waited out, then closed. True while one shows.
  bool AnswerAd(double real);
  // Notes which screen holds the bot; one that holds it too long ends the run.
  void Watch(const char* screen, double real);
  // Taps a visible, interactable button after a look at it; false when it cannot be tapped.
  bool TapWhenReady(engine::ui::Button* button, double real);
  void FindScreens(engine::Scene& scene);
  // False when the move's button is there but locked, so the press would be lost.
  bool PressMove(engine::Scene& scene, int move);
  void Tap(glm::vec2 position);
  void Drag(glm::vec2 from, float down);
  void Finish(int status, const std::string& why);
  // How long this press waits after the start zone, and which move it makes.
  Planned Plan(int required, double now);
  bool Busy() const { return !script_.empty(); }

  AutoplaySkill skill_;
  std::mt19937_64 random_;
  int levels_;
  bool quickTaps_ = false;
  int satisfied_ = 0;
  int exitStatus_ = 0;
  bool finished_ = false;

  engine::Scene* scene_ = nullptr;
  uint64_t sceneSerial_ = 0;
  double levelStart_ = 0.0;
  int clearedAtStart_ = 0;
  double satisfiedAt_ = -1.0;
  double homeSeenAt_ = -1.0;
  double dialogSeenAt_ = -1.0;  // real time: a dialog may hold game time still
  double handSeenAt_ = -1.0;
  double lastTap_ = -1.0;
  double buttonSeenAt_ = -1.0;  // real time the button about to be tapped was first seen
  const engine::ui::Button* buttonSeen_ = nullptr;
  const char* screen_ = nullptr;
  double screenSince_ = 0.0;
  // A claim-or-decline choice, rolled once per screen and level, and whether the claim's tap
  // went out (after which the bot waits for the video rather than for the way out).
  struct Choice {
    std::optional<bool> claim;
    bool tapped = false;
    double tappedAt = 0.0;  // real time
  };
  // Claims (or declines) on a screen with a claim button and a way out; the way out is tapped
  // when the claim is not wanted or its video could not be shown.
  void ClaimOrLeave(Choice& choice, engine::ui::Button* claim, engine::ui::Button* leave,
                    bool needsVideo, double real);
  Choice bonus_;   // the end screen's
  Choice unlock_;  // the unlock reward screen's
  // The screens of the scene, found once when it loads.
  engine::Ref<HomeView> home_;
  engine::Ref<GameView> hud_;
  engine::Ref<OBView> ob_;
  engine::Ref<EndView> end_;
  engine::Ref<SkinUnlockView> unlockView_;
  engine::Ref<LeaderboardView> leaderboard_;
  engine::Ref<Player> player_;
  std::vector<engine::Ref<Obstacle>> obstacles_;
  double obstaclesFoundAt_ = -1.0;
  std::set<const engine::Collider*> zonesEntered_;
  // The skater's body at the last look, to sweep from.
  std::optional<startzone::Capsule> lastBody_;
  std::deque<Planned> planned_;
  std::deque<Scripted> script_;
};

}  // namespace axel
