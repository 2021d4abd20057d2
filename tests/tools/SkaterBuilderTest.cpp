#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/anim/AnimationEventReceiver.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/AnimationTypes.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/serial/Registry.h"
#include "engine/serial/Resources.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UiTypes.h"
#include "game/skaters/SkaterParameters.h"
#include "tools/skaterbuilder/SkaterContent.h"
#include "tools/skaterbuilder/SkaterRig.h"
#include "tools/stagebuilder/Records.h"

namespace {

using engine::Animator;
using engine::AnimatorController;
using engine::Ref;
using engine::Resources;

constexpr float kFrame = 1.0f / 60.0f;

// Keeps the arguments in the order the events fire, so a test can tell take-off from landing;
// other function names are declined.
class EventLog : public engine::Component, public engine::AnimationEventReceiver {
 public:
  bool OnAnimationEvent(std::string_view function, int argument) override {
    if (function != "ExecuteAnimEvent") return false;
    indices.push_back(argument);
    return true;
  }
  std::vector<int> indices;
};

// What a move looked like from outside: how high the hips went, how low they stayed, and how
// far the body turned about its axis.
struct Motion {
  // Starts beyond any real height, so the first sample replaces both extremes.
  float highest = -1e9f;
  float lowest = 1e9f;
  float lowTime = 0.0f;  // seconds with the hips at least 0.3 below their rest height
  float turns = 0.0f;
};

// The shared rig, bare, under a model with the player's (or partner's) animator.
class SkaterRigTest : public ::testing::Test {
 protected:
  SkaterRigTest() : scene(*engine.ActiveScene()) {
    engine::RegisterAnimationTypes(engine::Registry::Default());
    Resources::SetContentRoot(AXEL_ASSETS_DIR);
    engine.AddSystem(std::make_unique<engine::AnimationSystem>(), engine::SystemOrder::kAnimation);
    model = scene.CreateGameObject("Model");
    for (const skatertool::Bone& bone : skatertool::Rig()) {
      const size_t slash = bone.path.rfind('/');
      engine::GameObject* parent =
          slash == std::string::npos ? model : byPath.at(bone.path.substr(0, slash));
      engine::GameObject* object = scene.CreateGameObject(bone.name, parent);
      object->transform()->SetLocalPosition(bone.position);
      byPath[bone.path] = object;
    }
    hips = byPath.at("Hips")->transform();
    events = model->AddComponent<EventLog>();
  }
  ~SkaterRigTest() override { Resources::UnloadAll(); }

  // Creates the Animator on the first call and reuses it afterwards, so a later call swaps the
  // controller on the same component.
  Animator& Play(const std::string& controllerPath) {
    controller = Resources::Load<AnimatorController>(controllerPath);
    EXPECT_TRUE(controller) << controllerPath;
    if (animator == nullptr) animator = model->AddComponent<Animator>();
    animator->SetController(controller);
    return *animator;
  }

  // The angle of the hips' forward axis in the ground plane: 0 along +Z, a quarter turn along +X.
  // It jumps between pi and -pi, which Watch has to undo.
  float HipsYaw() const {
    const glm::vec3 forward = hips->localRotation() * glm::vec3(0.0f, 0.0f, 1.0f);
    return std::atan2(forward.x, forward.z);
  }

  // Samples after each frame of 1/60 s, so half a second gives about 30 samples. Turning is summed
  // with its sign and made positive at the end, so swaying back and forth cancels out.
  Motion Watch(float seconds) {
    Motion m;
    float yaw = HipsYaw();
    float turned = 0.0f;
    for (float t = 0.0f; t < seconds; t += kFrame) {
      engine.Frame(kFrame);
      // Heights are measured from the hips' rest height of 0.98.
      const float y = hips->localPosition().y - 0.98f;
      m.highest = std::max(m.highest, y);
      m.lowest = std::min(m.lowest, y);
      if (y < -0.3f) m.lowTime += kFrame;
      const float now = HipsYaw();
      float step = now - yaw;
      // Takes the short way round: from 3.1 to -3.1 the raw step is -6.2, and adding a full turn
      // gives about 0.08. This holds while the hips turn less than half a turn per frame; three
      // turns in 0.85 s are only about 0.37 radians per frame.
      while (step > glm::pi<float>())
        step -= glm::two_pi<float>();
      while (step < -glm::pi<float>())
        step += glm::two_pi<float>();
      turned += step;
      yaw = now;
    }
    m.turns = std::abs(turned) / glm::two_pi<float>();
    return m;
  }

  engine::LogCapture log;
  engine::Engine engine;
  engine::Scene& scene;
  engine::GameObject* model = nullptr;
  engine::Transform* hips = nullptr;
  std::map<std::string, engine::GameObject*> byPath;
  EventLog* events = nullptr;
  Ref<AnimatorController> controller;
  Animator* animator = nullptr;
};

// Each trick reads as its kind: a jump leaves the ice and turns in the air, a spin turns on the
// spot, a crouch gets low and stays low; each plays in its own state and hands back to skating.
TEST_F(SkaterRigTest, EveryTrickPlaysAsItsKindAndReturnsToSkating) {
  struct Trick {
    const char* trigger;
    char kind;  // J jump, S spin, C crouch
    float turns;
  };
  const Trick tricks[] = {
      {"ScratchSpin", 'S', 3},   {"CamelSpin", 'S', 2},    {"LaybackSpin", 'S', 2.5f},
      {"BiellmannSpin", 'S', 3}, {"ToeLoop", 'J', 1},      {"Salchow", 'J', 1},
      {"LoopJump", 'J', 2},      {"Lutz", 'J', 2},         {"Axel", 'J', 3},
      {"SitSpin", 'C', 2.5f},    {"ShootTheDuck", 'C', 0}, {"Hydroblade", 'C', 0},
      {"BrokenLegSpin", 'C', 2}};
  Animator& anim = Play("Animation/Skaters/Player Controller");
  anim.SetTrigger("StartSkate");
  Watch(0.5f);
  for (const Trick& trick : tricks) {
    SCOPED_TRACE(trick.trigger);
    // Leftover events from the previous trick would otherwise count towards this one.
    events->indices.clear();
    anim.SetTrigger(trick.trigger);
    // The same numbering the stages use: 0 spin, 1 jump, 2 crouch.
    anim.SetInteger("MoveIndex", trick.kind == 'S' ? 0 : trick.kind == 'J' ? 1 : 2);
    engine.Frame(kFrame);
    // After one frame the trick may still be blending in, and then it is the next state rather
    // than the current one.
    EXPECT_EQ(anim.IsInTransition() ? anim.GetNextStateName() : anim.GetCurrentStateName(),
              trick.trigger);
    const Motion m = Watch(0.85f);
    // The tolerance of 0.3 tells one turn from two while allowing for parts of the move outside
    // the 0.85 s watched.
    EXPECT_NEAR(m.turns, trick.turns, 0.3f);
    if (trick.kind == 'J') {
      EXPECT_GT(m.highest, 0.5f);
      EXPECT_EQ(events->indices, (std::vector<int>{skatertool::kTakeOff, skatertool::kLanding}));
    } else {
      EXPECT_LT(m.highest, 0.05f);
    }
    if (trick.kind == 'C') {
      EXPECT_GT(m.lowTime, 0.4f);
    } else if (trick.kind == 'S') {
      // An exact comparison works because lowTime is only added to when a sample lies below -0.3.
      EXPECT_EQ(m.lowTime, 0.0f);
    }
    // Clears the move, then allows 0.3 s for the return to the stroke, from which the next trick
    // starts.
    anim.SetInteger("MoveIndex", -1);
    Watch(0.3f);
    EXPECT_EQ(anim.GetCurrentStateName(), "Skate Run");
  }
  EXPECT_TRUE(log.Texts(engine::LogLevel::Warning).empty())
      << ::testing::PrintToString(log.Texts(engine::LogLevel::Warning));
}

TEST_F(SkaterRigTest, TheStrokeBlendsFromUprightToLowThroughRunLowBlend) {
  Animator& anim = Play("Animation/Skaters/Player Controller");
  anim.SetTrigger("StartSkate");
  Watch(0.5f);
  const Motion upright = Watch(1.0f);
  anim.SetFloat("RunLowBlend", 1.0f);
  // Watching starts right after the change and highest covers the whole second, so the blend has
  // to act at once.
  const Motion low = Watch(1.0f);
  anim.SetFloat("RunLowBlend", 0.5f);
  const Motion half = Watch(1.0f);
  EXPECT_GT(upright.lowest, -0.1f);
  EXPECT_LT(low.highest, -0.2f);
  // The margins of 0.08 on both sides make a blend fail that snaps to either end instead of
  // mixing.
  EXPECT_LT(half.highest, upright.highest - 0.08f);
  EXPECT_GT(half.lowest, low.lowest + 0.08f);
}

// The finale of each skater: the player skates backwards from the line, spins in the final
// jump and lands; the partner glides to a stop. The tricks menu's flag sends tricks back to the
// menu idle instead of the stroke.
TEST_F(SkaterRigTest, FinishAndMenuStatesFollowTheirTriggers) {
  struct Step {
    const char* controller;
    const char* trigger;  // "" for none
    const char* flag;     // a bool set to true first, "" for none
    float seconds;
    const char* state;
  };
  // Each row starts from the state the row before left behind. The Stumble row, for example, needs
  // a full second to recover from Fall to Skate Run.
  const Step steps[] = {
      {"Player Controller", "StartSkate", "", 0.5f, "Skate Run"},
      {"Player Controller", "SkateFinished", "", 0.5f, "Skate Back"},
      {"Player Controller", "Jump", "", 0.5f, "Final Jump"},
      {"Player Controller", "FinalLanding", "", 1.5f, "Final Landing"},
      {"Player Controller", "Fall", "", 0.5f, "Fall"},
      {"Player Controller", "Stumble", "", 1.0f, "Skate Run"},
      {"Player Controller", "Axel", "TrickMenu", 1.3f, "IdleMenu"},
      {"Partner Controller", "BackSkate", "", 0.5f, "Skate Back"},
      {"Partner Controller", "StartSkate", "", 0.5f, "Skate Run"},
      {"Partner Controller", "SkateFinished", "", 0.5f, "Finish"},
  };
  std::string current;
  for (const Step& step : steps) {
    SCOPED_TRACE(std::string(step.controller) + " " + step.trigger);
    // Loaded only when the controller changes, because setting it again for every row would
    // disturb the state the next row builds on.
    if (current != step.controller) {
      Play(std::string("Animation/Skaters/") + step.controller);
      current = step.controller;
    }
    // The flag is set before the trigger and before any frame runs, so the trick already sees it
    // when choosing where to return.
    if (*step.flag) animator->SetBool(step.flag, true);
    if (*step.trigger) animator->SetTrigger(step.trigger);
    Watch(step.seconds);
    EXPECT_EQ(animator->GetCurrentStateName(), step.state);
  }
}

TEST(SkaterBuilder, ControllersDefineEveryParameterTheSkatersSet) {
  const std::vector<std::string> tricks = {"ToeLoop", "SitSpin"};
  std::map<std::string, std::string> shared = {{"ToeLoop", "Trigger"}, {"SitSpin", "Trigger"}};
  for (const SkaterParameters::Parameter& p : SkaterParameters::kAll)
    shared.emplace(p.name, p.type);
  // Only the player is ever thrown.
  std::map<std::string, std::string> player = shared;
  player[std::string(SkaterParameters::kThrow)] = "Trigger";
  const std::pair<engine::Json, std::map<std::string, std::string>> cases[] = {
      {skatertool::PlayerController(tricks), player},
      {skatertool::PartnerController(tricks), shared}};
  for (const auto& [controller, expected] : cases) {
    std::map<std::string, std::string> types;
    for (const engine::Json& p : controller["fields"]["parameters"])
      types[p["name"].get<std::string>()] = p["type"].get<std::string>();
    EXPECT_EQ(types, expected);
  }
}

// The partner's throw at the game's slowed playback, as the player drives it: the move's index
// set, then the throw's trigger; the move ends after the throw's duration. The skater tucks
// (knees folded up) and turns twice in the air, opens out with the legs reaching down, lands
// with the landing's event before the move ends, and is skating again as it ends.
TEST_F(SkaterRigTest, TheThrowTucksTurnsAndOpensForTheLanding) {
  constexpr float kThrowSpeed = 0.55f;     // what the player's throw sets on its animator
  constexpr float kThrowDuration = 1.55f;  // the move made as a throw
  Animator& anim = Play("Animation/Skaters/Player Controller");
  anim.SetTrigger("StartSkate");
  Watch(0.5f);
  anim.SetSpeed(kThrowSpeed);
  events->indices.clear();
  anim.SetInteger("MoveIndex", 1);
  anim.SetTrigger("Throw");
  const engine::Transform* shin = byPath.at("Hips/Thigh_L/Shin_L")->transform();
  const auto knee = [&] { return glm::degrees(glm::angle(shin->localRotation())); };
  const Motion rise = Watch(kThrowDuration * 0.45f);
  EXPECT_EQ(anim.GetCurrentStateName(), "Throw");
  EXPECT_GT(knee(), 80.0f) << "tucked at the top";
  const Motion fall = Watch(kThrowDuration * 0.4f);
  EXPECT_LT(knee(), 45.0f) << "open before the ice";
  EXPECT_GE(rise.turns + fall.turns, 1.9f);
  EXPECT_EQ(events->indices, std::vector<int>({skatertool::kTakeOff}));
  Watch(kThrowDuration * 0.15f);
  EXPECT_EQ(events->indices, std::vector<int>({skatertool::kTakeOff, skatertool::kLanding}));
  anim.SetInteger("MoveIndex", -1);
  anim.SetSpeed(1.0f);
  Watch(0.3f);
  EXPECT_EQ(anim.GetCurrentStateName(), "Skate Run");
}

// Each skin's button picture is drawn from its own look, so no two skins share one: the card,
// the costume and the hair carry the skin's and the character's colours, and the picture loads
// as the sprite the skins menu shows.
TEST(SkaterBuilder, EachSkinGetsItsOwnIconInItsOwnColours) {
  Resources::SetContentRoot(AXEL_ASSETS_DIR);
  engine::Engine engine;
  engine::ui::RegisterUiTypes(engine::Registry::Default());
  std::set<std::string> drawn;
  for (const skatertool::CharacterLook& look : skatertool::Characters()) {
    for (const skatertool::SkinLook& skin : look.skins) {
      SCOPED_TRACE(skin.name);
      const engine::Json icon = skatertool::BuildSkinIcon(look, skin);
      const std::string text = icon.dump();
      EXPECT_TRUE(drawn.insert(text).second) << "the same picture as another skin";
      for (const glm::vec4& colour : {skin.costume, skin.trim, look.hairColor, look.skin})
        EXPECT_NE(text.find(stagetool::Color(colour).dump()), std::string::npos);
      const auto sprite = Resources::Load<engine::ui::Sprite>(
          std::string(skatertool::kSkinIconFolder) + "/" + skin.name);
      ASSERT_TRUE(sprite);
      EXPECT_EQ(sprite->shapes.size(), icon["fields"]["shapes"].size());
    }
  }
}

}  // namespace
