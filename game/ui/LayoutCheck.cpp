#include "game/ui/LayoutCheck.h"

#include <cmath>
#include <functional>
#include <glm/glm.hpp>
#include <string_view>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/platform/Input.h"
#include "engine/platform/InputState.h"
#include "engine/platform/KeyCode.h"
#include "engine/platform/Screen.h"
#include "engine/serial/Color.h"
#include "engine/store/Store.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFrame.h"
#include "game/activities/ActivityManager.h"
#include "game/core/GameEvents.h"
#include "game/core/PrefsManager.h"
#include "game/skaters/Player.h"
#include "game/ui/collections/SkinUnlockViewController.h"
#include "game/ui/collections/SkinsViewController.h"
#include "game/ui/collections/TricksViewController.h"
#include "game/ui/screens/EndViewController.h"
#include "game/ui/screens/FlagSelectorView.h"
#include "game/ui/screens/GameViewController.h"
#include "game/ui/screens/HomeViewController.h"
#include "game/ui/screens/LeaderboardViewController.h"
#include "game/ui/screens/PauseViewController.h"
#include "game/ui/screens/SettingsViewController.h"
#include "kits/ads/AdPresenter.h"
#include "kits/core/KitHost.h"
#include "kits/dialogs/Dialogs.h"

namespace {

using engine::ui::Rect;

constexpr float kFrame = 1.0f / 60.0f;
// Half a pixel either way is rounding, not a fault.
constexpr float kTolerance = 0.5f;
// A graphic this opaque over the whole screen hides what lies under it: another screen.
constexpr float kCoverAlpha = 0.3f;
// Where a control is tapped to see what a finger there would reach: its middle and towards
// its corners.
constexpr glm::vec2 kSamples[] = {
    {0.5f, 0.5f}, {0.2f, 0.2f}, {0.8f, 0.2f}, {0.2f, 0.8f}, {0.8f, 0.8f}};
// Long enough for any screen's slide or fade to end.
constexpr int kSettleFrames = 30;
// How long a screen may take to offer what the walk taps next (the end screen's skip comes
// seconds after it opens).
constexpr int kPatienceFrames = 900;
constexpr int kLevelsForEveryButton = 4;
constexpr int kWallet = 1250;

Rect ScreenRect() {
  return {0.0f, 0.0f, static_cast<float>(engine::Screen::Width()),
          static_cast<float>(engine::Screen::Height())};
}

bool CoversScreen(const engine::ui::UiElement& element) {
  const Rect screen = ScreenRect();
  const Rect on = element.screenBounds.Intersect(element.clip);
  return element.visible && element.graphic->color.a >= kCoverAlpha &&
         on.width >= screen.width - kTolerance && on.height >= screen.height - kTolerance;
}

bool Within(const engine::GameObject* object, const engine::GameObject* ancestor) {
  for (; object != nullptr; object = object->Parent()) {
    if (object == ancestor) return true;
  }
  return false;
}

// A control a finger can use now.
const engine::ui::Selectable* Control(const engine::GameObject& object) {
  const auto* selectable = object.GetComponent<engine::ui::Selectable>();
  if (selectable == nullptr || !selectable->IsActiveAndEnabled() || !selectable->Interactable())
    return nullptr;
  return selectable;
}

// What a player must see whole: words, and the faces of controls.
bool Content(const engine::ui::Graphic& graphic) {
  if (const auto* text = dynamic_cast<const engine::ui::Text*>(&graphic))
    return !text->text.empty();
  return graphic.gameObject()->GetComponent<engine::ui::Selectable>() != nullptr;
}

std::string Px(float value) {
  return std::to_string(static_cast<int>(std::lround(value)));
}

std::string Edges(const Rect& box, const Rect& safe) {
  std::string edges;
  const auto add = [&](const char* edge, float by) {
    if (by <= kTolerance) return;
    if (!edges.empty()) edges += ", ";
    edges += std::string(edge) + " by " + Px(by) + " px";
  };
  add("left", safe.x - box.x);
  add("right", box.x + box.width - (safe.x + safe.width));
  add("bottom", safe.y - box.y);
  add("top", box.y + box.height - (safe.y + safe.height));
  return edges;
}

std::string Name(const engine::GameObject& object) {
  // The ad overlays live outside the game's scene: say which one.
  if (const auto* canvas = object.GetComponentInParent<engine::ui::Canvas>()) {
    if (canvas->gameObject()->Name() == "Banner") return "the ad banner";
  }
  return object.HierarchyPath();
}

// Presses and lets go over a widget's middle through the input, as a finger would.
bool Tap(engine::Engine& engine, const engine::GameObject* widget) {
  if (widget == nullptr || !widget->ActiveInHierarchy()) return false;
  const auto* box = widget->GetComponent<engine::ui::RectTransform>();
  const auto* canvas = widget->GetComponentInParent<engine::ui::Canvas>();
  if (box == nullptr || canvas == nullptr) return false;
  const glm::vec3 root = box->RootMatrix() * glm::vec3(box->rect().Center(), 1.0f);
  const glm::vec2 at = canvas->CanvasToScreen(glm::vec2(root));
  engine::InputState& input = engine::Input::State();
  input.QueuePointerPress(engine::InputState::kMouse, at);
  engine.Frame(kFrame);
  input.QueuePointerRelease(engine::InputState::kMouse, at);
  engine.Frame(kFrame);
  return true;
}

template <typename T>
bool Tap(engine::Engine& engine, const engine::Ref<T>& widget) {
  return widget && Tap(engine, widget->gameObject());
}

void Key(engine::Engine& engine, engine::KeyCode key) {
  engine::InputState& input = engine::Input::State();
  input.QueueKey(key, true);
  engine.Frame(kFrame);
  input.QueueKey(key, false);
  engine.Frame(kFrame);
}

void Settle(engine::Engine& engine, int frames = kSettleFrames) {
  for (int i = 0; i < frames; ++i)
    engine.Frame(kFrame);
}

// Runs frames until `ready` holds (then lets the screen settle), or gives up after a while.
template <typename Ready>
void SettleWhen(engine::Engine& engine, const Ready& ready) {
  for (int i = 0; i < kPatienceFrames && !ready(); ++i)
    engine.Frame(kFrame);
  Settle(engine);
}

template <typename T>
T* Find(engine::Engine& engine) {
  return engine.ActiveScene()->FindObjectOfType<T>(true);
}

// A fresh game scene at home, every menu button offered, the banner up as after the ad kit's
// start.
void Home(engine::Engine& engine) {
  engine.GetStore().SetInt("LevelsCleared", kLevelsForEveryButton);
  engine.GetStore().SetInt("WalletBalance", kWallet);
  // The review dialog is looked at on its own, not over the end screen.
  engine.GetStore().SetInt("ReviewShown", 1);
  // Past the first skater's claim: the unlock screen offers a video and a way out.
  GameSystem::PrefsManager::SetShowSkinAd(true);
  engine.LoadScene("Game");
  Settle(engine, 40);
  if (kits::KitHost* host = kits::KitHost::Current(); host && !host->Ads().BannerVisible()) {
    host->Ads().ShowBanner(engine::Color{0.1f, 0.1f, 0.16f, 1.0f});
    Settle(engine, 2);
  }
}

bool Shown(const engine::GameObject* object) {
  return object != nullptr && object->ActiveInHierarchy();
}

}  // namespace

std::vector<std::string> LayoutCheck::Inspect(const std::string& screen) {
  std::vector<std::string> lines;
  engine::ui::EventSystem* events = engine::ui::EventSystem::Current();
  if (events == nullptr) return lines;
  engine::ui::UiFrame& frame = events->Frame();
  frame.Update();
  const auto& elements = frame.Elements();
  const engine::PixelRect area = engine::Screen::SafeArea();
  const Rect safe{static_cast<float>(area.x), static_cast<float>(area.y),
                  static_cast<float>(area.width), static_cast<float>(area.height)};
  const Rect screenRect = ScreenRect();
  // What lies under the top-most full-screen graphic belongs to a screen behind this one.
  size_t first = 0;
  for (size_t i = 0; i < elements.size(); ++i) {
    if (CoversScreen(elements[i])) first = i;
  }
  for (size_t i = first; i < elements.size(); ++i) {
    const engine::ui::UiElement& element = elements[i];
    const engine::ui::Graphic& graphic = *element.graphic;
    const engine::GameObject& object = *graphic.gameObject();
    if (!element.visible || graphic.color.a <= 0.01f) continue;
    const Rect box = element.screenBounds.Intersect(element.clip);
    // Slid away off the screen whole: not shown now.
    if (box.width <= 0.0f || box.height <= 0.0f || !box.Overlaps(screenRect)) continue;
    // The screen clips everything: what a mask inside it leaves is what shows, but against the
    // screen's own edges the whole box counts, or a cut-off button would look whole.
    const Rect shown = element.clip == screenRect ? element.screenBounds : box;
    if (Content(graphic)) {
      if (const std::string edges = Edges(shown, safe); !edges.empty()) {
        lines.push_back(screen + ": " + Name(object) + " lies outside the safe area (" + edges +
                        ")");
      }
    }
    if (Control(object) == nullptr || !graphic.raycastTarget) continue;
    for (const glm::vec2 sample : kSamples) {
      const glm::vec2 at = box.Min() + box.Size() * sample;
      const engine::ui::UiElement* hit = frame.Raycast(at);
      if (hit == nullptr || Within(hit->graphic->gameObject(), &object)) continue;
      if (CoversScreen(*hit)) continue;  // a modal backdrop: the screen is behind, not covered
      lines.push_back(screen + ": " + Name(object) + " is covered by " +
                      Name(*hit->graphic->gameObject()) + " at " + Px(at.x) + ", " + Px(at.y));
      break;
    }
  }
  return lines;
}

std::vector<LayoutCheck::Screen> LayoutCheck::Walk(
    engine::Engine& engine, const std::function<void(const std::string&)>& shown) {
  std::vector<Screen> screens;
  const auto look = [&](const std::string& name, bool opened, const std::string& how) {
    Screen screen{name, Inspect(name)};
    if (shown) shown(name);
    if (!opened) screen.lines.insert(screen.lines.begin(), name + ": " + how + " did not open it");
    screens.push_back(std::move(screen));
  };
  const auto tapped = [&](const auto& widget) { return Tap(engine, widget); };

  Home(engine);
  HomeView& home = *Find<HomeViewController>(engine)->View();
  look("home", Shown(home.startBtn ? home.startBtn->gameObject() : nullptr), "loading the game");

  // From a fresh home, taps the button `pick` gives and tells whether `view` came up.
  const auto fromHome = [&](const auto& pick, const auto& view) {
    Home(engine);
    const bool tappedIt = tapped(pick(*Find<HomeViewController>(engine)->View()));
    Settle(engine);
    return tappedIt && Shown(view());
  };
  look("settings",
       fromHome([&](HomeView&) { return engine.ActiveScene()->Find("Canvas/Home/Settings"); },
                [&] { return Find<SettingsViewController>(engine)->View()->gameObject(); }),
       "tapping home's settings button");
  look("leaderboard",
       fromHome([](HomeView& view) { return view.rankingsBtn; },
                [&] { return Find<LeaderboardViewController>(engine)->View()->gameObject(); }),
       "tapping home's rankings button");
  {
    auto* flags = Find<FlagSelectorView>(engine);
    const bool opened = flags != nullptr && tapped(flags->openMenuBtn);
    Settle(engine);
    look("flags", opened && Shown(flags->holder.Get()), "tapping the leaderboard's flag button");
  }
  look("skins",
       fromHome([](HomeView& view) { return view.skinsBtn; },
                [&] { return Find<SkinsViewController>(engine)->View()->gameObject(); }),
       "tapping home's skins button");
  look("tricks",
       fromHome([](HomeView& view) { return view.tricksBtn; },
                [&] { return Find<TricksViewController>(engine)->View()->gameObject(); }),
       "tapping home's tricks button");

  // A level under way: the move buttons, a full multiplier bar and the best grade's star.
  const bool playing =
      fromHome([](HomeView& view) { return view.startBtn; },
               [&] { return Find<GameViewController>(engine)->View()->gameObject(); });
  GameEvents::Publish(GameEvents::UpdateMultPointsBar{10, 10});
  GameEvents::Publish(GameEvents::ShowReaction{0});
  Settle(engine, 12);
  look("hud", playing, "tapping home's play button");
  Key(engine, engine::KeyCode::Escape);
  Settle(engine, 10);
  look("pause", Shown(Find<PauseViewController>(engine)->View()->pausedPanel.Get()),
       "the back key in a level");

  // A level won: the payout counted, then the leaderboard the end screen leads to.
  Home(engine);
  GameEvents::Publish(GameEvents::ActivityStart{});
  if (auto* player = Find<Player>(engine)) player->SetCanMove(false);
  GameEvents::Publish(GameEvents::AddToWallet{400});
  GameEvents::Publish(GameEvents::UpdateMultPointsBar{10, 3});
  GameEvents::Publish(GameEvents::ActivitySatisfied{ActivityManager::CurrentActivity()});
  EndView& end = *Find<EndViewController>(engine)->View();
  SettleWhen(engine, [&] { return Shown(end.claimBtn ? end.claimBtn->gameObject() : nullptr); });
  look("end", Shown(end.gameObject()), "winning a level");
  // The first payout is claimed without a video, and the claim leads on to the leaderboard.
  const bool claimed = tapped(end.claimBtn);
  SettleWhen(engine, [&] { return !Shown(end.claimBtn ? end.claimBtn->gameObject() : nullptr); });
  look("leaderboard after a level",
       claimed && !Shown(end.claimBtn ? end.claimBtn->gameObject() : nullptr) &&
           Shown(Find<LeaderboardViewController>(engine)->View()->gameObject()),
       "tapping the end screen's claim button");

  Home(engine);
  GameEvents::Publish(GameEvents::NewUnlock{true});
  SkinUnlockView& unlock = *Find<SkinUnlockViewController>(engine)->View();
  SettleWhen(engine, [&] {
    return Shown(unlock.continueBtn ? unlock.continueBtn->gameObject() : nullptr);
  });
  look("unlock", Shown(unlock.gameObject()), "a new skater's unlock");

  // The kits' overlays, over home.
  Home(engine);
  kits::KitHost* host = kits::KitHost::Current();
  if (host == nullptr) return screens;
  host->Dialog().ShowConsent(false, [](bool) {});
  Settle(engine, 5);
  look("consent", host->Dialog().Open(), "asking for consent");
  host->Dialog().AnswerConsent(true);
  host->Dialog().ShowReview([](int) {});
  Settle(engine, 5);
  look("review", host->Dialog().Open(), "asking for a review");
  host->Dialog().Rate(0);
  Settle(engine, 2);
  const auto ad = [&](const char* name, kits::AdFormat format) {
    host->Ads().Present(format, "layout", 30.0, {});
    Settle(engine, 5);
    look(name, host->Ads().Showing() && Shown(host->Ads().Card()), "showing an ad");
    host->Ads().Interrupt();
    Settle(engine, 2);
  };
  ad("interstitial", kits::AdFormat::Interstitial);
  ad("rewarded video", kits::AdFormat::Rewarded);
  return screens;
}
