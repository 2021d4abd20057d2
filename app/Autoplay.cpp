#include "app/Autoplay.h"

#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>
#include <limits>
#include <type_traits>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/platform/Input.h"
#include "engine/platform/InputState.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/activities/Obstacle.h"
#include "game/activities/StartZone.h"
#include "game/core/PrefsManager.h"
#include "game/skaters/Player.h"
#include "game/skaters/SlingshotInput.h"
#include "game/ui/collections/SkinUnlockView.h"
#include "game/ui/screens/EndView.h"
#include "game/ui/screens/GameView.h"
#include "game/ui/screens/HomeView.h"
#include "game/ui/screens/LeaderboardView.h"
#include "game/ui/screens/OBView.h"
#include "kits/ads/AdPresenter.h"
#include "kits/core/KitHost.h"
#include "kits/dialogs/Dialogs.h"

namespace axel {
namespace {

// A person's first look at a screen before the thumb moves.
constexpr double kLookTime = 0.6;
// After the last level the bot wants, the run goes on this long so the landing plays out.
constexpr double kTailTime = 1.0;
// How long after a claim's tap the bot waits for its video to come up (it loads first).
constexpr double kVideoWait = 8.0;
// How often the bot looks again for the level's obstacles (a level may spawn more as it goes).
constexpr double kObstacleLookInterval = 1.0;
// How far a throw's drag pulls the thumb down, as a share of the screen's height, and for how
// long: a thumb's pull takes the same time on any phone, so a slow one sees it in fewer frames
// (counted in frames, it took a slow phone past the perfect window).
constexpr float kDragShare = 0.2f;
constexpr double kDragSeconds = 8.0 / 60.0;
// The most a skater moves between two looks, at the longest frame the clock allows; beyond it
// the skater was put somewhere, not skated there.
constexpr float kLongestStep = 12.0f;

bool Visible(const engine::GameObject* object) {
  return object != nullptr && object->ActiveInHierarchy();
}

template <typename T>
bool Visible(const engine::Ref<T>& widget) {
  if constexpr (std::is_same_v<T, engine::GameObject>) {
    return Visible(widget.Get());
  } else {
    return widget && Visible(widget->gameObject());
  }
}

// Where a widget's middle is on the screen, in the input's pixels.
std::optional<glm::vec2> ScreenPoint(const engine::GameObject& widget) {
  auto* rect = widget.GetComponent<engine::ui::RectTransform>();
  auto* canvas = widget.GetComponentInParent<engine::ui::Canvas>();
  if (rect == nullptr || canvas == nullptr) return std::nullopt;
  const glm::vec3 root = rect->RootMatrix() * glm::vec3(rect->rect().Center(), 1.0f);
  return canvas->CanvasToScreen(glm::vec2(root));
}

// True when the point lies on the screen: a screen moved away to one side is not seen.
bool OnScreen(glm::vec2 point) {
  return point.x >= 0.0f && point.y >= 0.0f &&
         point.x <= static_cast<float>(engine::Screen::Width()) &&
         point.y <= static_cast<float>(engine::Screen::Height());
}

// The start zone as the triggers judge it: did the skater's capsule reach into the box on its
// way here since the last look? The physics sweeps the body over each step, so a zone thinner
// than a slow phone's frame is still entered; a look at where the skater stands now would miss
// it and leave the obstacle without its press.
bool Entered(const engine::Collider& zone, const startzone::Capsule& from,
             const startzone::Capsule& to) {
  const auto* box = dynamic_cast<const engine::BoxCollider*>(&zone);
  if (box == nullptr || !zone.gameObject()->ActiveInHierarchy()) return false;
  return startzone::SweptClearance(from, to, *box) <= 0.0f;
}

}  // namespace

std::optional<AutoplaySkill> ParseAutoplaySkill(const std::string& text) {
  if (text == "perfect") return AutoplaySkill::Perfect;
  if (text == "mixed") return AutoplaySkill::Mixed;
  if (text == "poor") return AutoplaySkill::Poor;
  return std::nullopt;
}

Autoplay::Autoplay(AutoplaySkill skill, uint64_t seed, int levels)
    : skill_(skill), random_(seed), levels_(levels) {}

Autoplay::Planned Autoplay::Plan(int required, double now) {
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  // Chances of a perfect, good and average reaction; what is left is a wrong move or none.
  struct Odds {
    double perfect, good, average;
  };
  const Odds odds = skill_ == AutoplaySkill::Perfect ? Odds{1.0, 0.0, 0.0}
                    : skill_ == AutoplaySkill::Mixed ? Odds{0.5, 0.25, 0.15}
                                                     : Odds{0.2, 0.25, 0.25};
  const double roll = unit(random_);
  auto within = [&](double from, double to) { return from + (to - from) * unit(random_); };
  Planned plan{now, required};
  if (roll < odds.perfect) {
    plan.at += within(0.08, 0.26);
  } else if (roll < odds.perfect + odds.good) {
    plan.at += within(0.33, 0.43);
  } else if (roll < odds.perfect + odds.good + odds.average) {
    plan.at += within(0.48, 0.58);
  } else if (unit(random_) < 0.5) {
    plan.at += within(0.1, 0.4);
    plan.move = (required + 1 + static_cast<int>(unit(random_) * 2.0)) % 3;
  } else {
    plan.move = -1;  // froze: no press at all
  }
  return plan;
}

void Autoplay::Tap(glm::vec2 position) {
  script_.push_back({0, Pointer::Press, position});
  script_.push_back({quickTaps_ ? 0 : 1, Pointer::Release, position});
}

void Autoplay::Drag(glm::vec2 from, float down) {
  const double frame = std::max(static_cast<double>(engine::Time::DeltaTime()), 1e-3);
  const int frames = std::max(1, static_cast<int>(std::lround(kDragSeconds / frame)));
  script_.push_back({0, Pointer::Press, from});
  for (int i = 1; i <= frames; ++i) {
    const glm::vec2 at = from - glm::vec2(0.0f, down * static_cast<float>(i) / frames);
    script_.push_back({i, Pointer::Move, at});
  }
  script_.push_back({frames + 1, Pointer::Release, from - glm::vec2(0.0f, down)});
}

bool Autoplay::PressMove(engine::Scene& scene, int move) {
  // During a couples section with the slingshot on, a jump is a drag down and a release.
  SlingshotInput* slingshot = SlingshotInput::Instance();
  if (move == 1 && slingshot != nullptr && slingshot->DragEnabled()) {
    const float h = static_cast<float>(engine::Screen::Height());
    Drag({engine::Screen::Width() * 0.5f, h * 0.45f}, h * kDragShare);
    return true;
  }
  GameView* hud = scene.FindObjectOfType<GameView>(true);
  if (hud == nullptr || move < 0 || move >= static_cast<int>(hud->figureBtns.size())) return true;
  engine::ui::Button* button = hud->figureBtns[static_cast<size_t>(move)].Get();
  if (button == nullptr || !Visible(button->gameObject())) return true;
  if (!button->Interactable()) return false;
  if (auto point = ScreenPoint(*button->gameObject())) Tap(*point);
  return true;
}

void Autoplay::NewScene(engine::Scene& scene) {
  scene_ = &scene;
  levelStart_ = engine::Time::GameTime();
  clearedAtStart_ = GameSystem::PrefsManager::LevelsCompleted();
  satisfiedAt_ = -1.0;
  homeSeenAt_ = -1.0;
  handSeenAt_ = -1.0;
  lastTap_ = -1.0;
  buttonSeenAt_ = -1.0;
  buttonSeen_ = nullptr;
  screen_ = nullptr;
  bonus_ = {};
  unlock_ = {};
  zonesEntered_.clear();
  lastBody_.reset();
  planned_.clear();
  script_.clear();
  FindScreens(scene);
}

void Autoplay::FindScreens(engine::Scene& scene) {
  // Looked up once: walking the scene every frame would cost more than the frame itself.
  home_ = scene.FindObjectOfType<HomeView>(true);
  hud_ = scene.FindObjectOfType<GameView>(true);
  ob_ = scene.FindObjectOfType<OBView>(true);
  end_ = scene.FindObjectOfType<EndView>(true);
  unlockView_ = scene.FindObjectOfType<SkinUnlockView>(true);
  leaderboard_ = scene.FindObjectOfType<LeaderboardView>(true);
  player_.Reset();
  lastBody_.reset();
  obstacles_.clear();
  obstaclesFoundAt_ = -1.0;
}

void Autoplay::Watch(const char* screen, double real) {
  if (screen != screen_) {
    screen_ = screen;
    screenSince_ = real;
    return;
  }
  if (real - screenSince_ > kScreenTimeout) {
    Finish(1, std::string("stuck on ") + screen + " for " + std::to_string(kScreenTimeout) +
                  " s after " + std::to_string(satisfied_) + " satisfied level(s)");
  }
}

bool Autoplay::TapWhenReady(engine::ui::Button* button, double real) {
  if (button == nullptr || !Visible(button->gameObject()) || !button->Interactable()) return false;
  const std::optional<glm::vec2> point = ScreenPoint(*button->gameObject());
  if (!point || !OnScreen(*point)) return false;
  if (buttonSeen_ != button) {
    buttonSeen_ = button;
    buttonSeenAt_ = real;
  }
  if (real - buttonSeenAt_ >= kLookTime) {
    Tap(*point);
    buttonSeen_ = nullptr;
  }
  return true;
}

bool Autoplay::AnswerAd(double real) {
  kits::KitHost* kitHost = kits::KitHost::Current();
  if (kitHost == nullptr || !kitHost->Ads().Showing()) return false;
  Watch("the ad", real);
  // The countdown runs out first; then the close button, the way a player leaves it.
  if (!kitHost->Ads().CanClose()) return true;
  engine::GameObject* close = kitHost->Ads().CloseButton();
  if (close != nullptr) TapWhenReady(close->GetComponent<engine::ui::Button>(), real);
  return true;
}

void Autoplay::ClaimOrLeave(Choice& choice, engine::ui::Button* claim, engine::ui::Button* leave,
                            bool needsVideo, double real) {
  if (!choice.claim) {
    const double odds = skill_ == AutoplaySkill::Perfect ? 0.8
                        : skill_ == AutoplaySkill::Mixed ? 0.5
                                                         : 0.25;
    choice.claim = !needsVideo || std::uniform_real_distribution<double>(0.0, 1.0)(random_) < odds;
  }
  // A video that could not be shown leaves the claim open again, or no video comes at all: the
  // player gives up on it.
  if (*choice.claim && choice.tapped &&
      ((claim != nullptr && claim->Interactable()) || real - choice.tappedAt > kVideoWait))
    choice.claim = false;
  if (*choice.claim) {
    // Once tapped, the video is on its way (it loads first): wait for it, not for the way out.
    if (!choice.tapped) {
      const engine::ui::Button* before = buttonSeen_;
      if (TapWhenReady(claim, real) && before == claim && buttonSeen_ == nullptr) {
        choice.tapped = true;
        choice.tappedAt = real;
      }
    }
    return;
  }
  TapWhenReady(leave, real);
}

void Autoplay::BetweenLevels(engine::Scene& scene, double real) {
  (void)scene;
  if (AnswerAd(real)) return;
  // The unlock reward screen comes over the end screen: the first skater is free, later ones
  // cost a video that the bot watches or declines.
  if (Visible(unlockView_) &&
      (Visible(unlockView_->unlockBtn) || Visible(unlockView_->continueBtn))) {
    Watch("the unlock reward screen", real);
    ClaimOrLeave(unlock_, unlockView_->unlockBtn.Get(), unlockView_->continueBtn.Get(),
                 Visible(unlockView_->adIcon), real);
    return;
  }
  // The end screen: claim the bonus or skip it. The first claim is free and has no skip; later
  // ones need a video, and the skip button comes a moment after the screen.
  if (Visible(end_) && Visible(end_->claimBtn)) {
    Watch("the end screen", real);
    ClaimOrLeave(bonus_, end_->claimBtn.Get(), end_->nextBtn.Get(), Visible(end_->adIcon), real);
    return;
  }
  // The leaderboard slides in over the ended level; its next button loads the next one.
  if (Visible(leaderboard_) && TapWhenReady(leaderboard_->btnNext.Get(), real)) {
    Watch("the leaderboard", real);
    return;
  }
  Watch("the finish", real);
}

void Autoplay::Finish(int status, const std::string& why) {
  if (finished_) return;
  finished_ = true;
  exitStatus_ = status;
  if (status == 0) {
    engine::Log::Info("autoplay: " + why);
  } else {
    engine::Log::Error("autoplay: " + why);
  }
  engine::Application::Quit();
}

void Autoplay::Look(engine::Scene& scene, double now) {
  // A level counts as satisfied once the game has stored it as completed.
  if (satisfiedAt_ < 0.0 && GameSystem::PrefsManager::LevelsCompleted() > clearedAtStart_) {
    satisfiedAt_ = now;
    ++satisfied_;
    engine::Log::Info("autoplay: level " +
                      std::to_string(GameSystem::PrefsManager::LevelsCompleted()) +
                      " satisfied after " + std::to_string(now - levelStart_) + " s of game time");
  }
  const double real = engine::Time::RealTime();
  if (satisfiedAt_ >= 0.0 && satisfied_ >= levels_) {
    if (now - satisfiedAt_ >= kTailTime)
      Finish(0, std::to_string(satisfied_) + " level(s) satisfied");
    return;
  }
  if (satisfiedAt_ < 0.0 && now - levelStart_ > kLevelTimeout) {
    Finish(1, "the level did not end within " + std::to_string(kLevelTimeout) + " s");
    return;
  }
  if (Busy()) return;

  // A dialog over the game (the consent card of a first start) is answered as a player would:
  // read a moment, then tap its first button.
  if (kits::KitHost* kitHost = kits::KitHost::Current();
      kitHost != nullptr && kitHost->Dialog().Open()) {
    const double real = engine::Time::RealTime();
    if (dialogSeenAt_ < 0.0) dialogSeenAt_ = real;
    if (real - dialogSeenAt_ >= kLookTime) {
      dialogSeenAt_ = -1.0;
      for (engine::ui::Button* button :
           kitHost->Dialog().Root()->GetComponentsInChildren<engine::ui::Button>()) {
        if (!button->Interactable() || !Visible(button->gameObject())) continue;
        if (auto point = ScreenPoint(*button->gameObject())) Tap(*point);
        break;
      }
    }
    Watch("the dialog", real);
    return;
  }
  if (satisfiedAt_ >= 0.0) {
    BetweenLevels(scene, real);
    return;
  }

  // The home screen: look at it a moment, then press play.
  if (HomeView* home = home_.Get(); home && Visible(home->gameObject())) {
    engine::ui::Button* play = home->startBtn.Get();
    if (play != nullptr && Visible(play->gameObject()) && play->Interactable()) {
      Watch("the home screen", real);
      if (homeSeenAt_ < 0.0) homeSeenAt_ = now;
      if (now - homeSeenAt_ >= kLookTime) {
        if (auto point = ScreenPoint(*play->gameObject())) Tap(*point);
        homeSeenAt_ = -1.0;
      }
      return;
    }
  }

  // An ad between levels of an earlier run, or any other, is waited out the same way.
  if (AnswerAd(real)) return;
  screen_ = nullptr;  // the level itself has its own, longer limit
  GameView* hud = hud_.Get();
  // The end spin: tap as fast as the thumb allows while the prompt shows.
  if (hud != nullptr && hud->tapTxt && Visible(hud->tapTxt->gameObject())) {
    const double interval = skill_ == AutoplaySkill::Perfect ? 0.1
                            : skill_ == AutoplaySkill::Mixed ? 0.18
                                                             : 0.35;
    if (now - lastTap_ >= interval) {
      Tap({engine::Screen::Width() * 0.5f, engine::Screen::Height() * 0.5f});
      lastTap_ = now;
    }
    return;
  }

  // An onboarding hand: press the move button it points at.
  if (OBView* ob = ob_.Get(); ob != nullptr && hud != nullptr) {
    const engine::GameObject* hand = nullptr;
    for (const auto& h : ob->hands)
      if (Visible(h.Get())) hand = h.Get();
    if (hand != nullptr) {
      if (handSeenAt_ < 0.0) handSeenAt_ = now;
      if (now - handSeenAt_ < kLookTime) return;
      handSeenAt_ = -1.0;
      const std::optional<glm::vec2> at = ScreenPoint(*hand);
      int nearest = -1;
      float best = std::numeric_limits<float>::max();
      for (size_t i = 0; i < hud->figureBtns.size(); ++i) {
        const engine::ui::Button* b = hud->figureBtns[i].Get();
        if (b == nullptr || !Visible(b->gameObject()) || !at) continue;
        if (auto p = ScreenPoint(*b->gameObject()); p && glm::distance(*p, *at) < best) {
          best = glm::distance(*p, *at);
          nearest = static_cast<int>(i);
        }
      }
      planned_.clear();
      if (nearest >= 0) PressMove(scene, nearest);
      return;
    }
    handSeenAt_ = -1.0;
  }

  // The obstacle ahead: once the skater is in its start zone, react as this player would.
  if (!player_) player_ = Player::OnIce(scene);
  if (Player* player = player_.Get()) {
    if (obstaclesFoundAt_ < 0.0 || now - obstaclesFoundAt_ >= kObstacleLookInterval) {
      obstaclesFoundAt_ = now;
      obstacles_.clear();
      for (Obstacle* obstacle : scene.FindObjectsOfType<Obstacle>())
        obstacles_.emplace_back(obstacle);
    }
    const auto* body = player->GetComponent<engine::CapsuleCollider>();
    const std::optional<startzone::Capsule> bodyNow =
        body != nullptr ? std::optional(startzone::CapsuleOf(*body)) : std::nullopt;
    // A skater put somewhere new (spawned, or taken off to the finish) did not skate there.
    if (bodyNow && (!lastBody_ || glm::distance(lastBody_->bottom, bodyNow->bottom) > kLongestStep))
      lastBody_ = bodyNow;
    for (const engine::Ref<Obstacle>& ref : obstacles_) {
      Obstacle* obstacle = ref.Get();
      if (obstacle == nullptr || !bodyNow) continue;
      const engine::Collider* zone = obstacle->playerObstacleStart.Get();
      if (zone == nullptr || zonesEntered_.count(zone) > 0 || !Entered(*zone, *lastBody_, *bodyNow))
        continue;
      zonesEntered_.insert(zone);
      planned_.push_back(Plan(obstacle->ObstacleIndex(), now));
      planned_.back().until = now + player->averageReaction;
    }
    lastBody_ = bodyNow;
  }
  while (!planned_.empty() && planned_.front().at <= now) {
    const Planned plan = planned_.front();
    planned_.pop_front();
    // A button still locked by the last move takes no press: a player presses again while the
    // obstacle's window is open.
    if (plan.move >= 0 && !PressMove(scene, plan.move) && now < plan.until) {
      planned_.push_front(plan);
      break;
    }
    if (Busy()) break;
  }
}

void Autoplay::BeforeFrame(engine::Engine& engine) {
  if (finished_) return;
  engine::Scene* scene = engine.ActiveScene();
  if (scene == nullptr) return;
  if (scene != scene_) NewScene(*scene);
  Look(*scene, engine::Time::GameTime());
  // What is due this frame reaches the game at its start, as a real finger's events would.
  engine::InputState& input = engine::Input::State();
  for (auto& step : script_)
    --step.frame;
  while (!script_.empty() && script_.front().frame < 0) {
    const Scripted step = script_.front();
    script_.pop_front();
    switch (step.kind) {
      case Pointer::Press:
        input.QueuePointerPress(engine::InputState::kMouse, step.position);
        break;
      case Pointer::Move:
        input.QueuePointerMove(engine::InputState::kMouse, step.position);
        break;
      case Pointer::Release:
        input.QueuePointerRelease(engine::InputState::kMouse, step.position);
        break;
    }
  }
}

}  // namespace axel
