/*
 * Loads animator controllers, animation clips and a skater template from JSON resources and checks
 * both that they play and that broken ones are refused. The fixture registers the animation types
 * before a test body runs and unloads the resources after it, because the registry and the
 * resource store are shared by the whole process. Two tests read the real content folder, while
 * the refusal test writes its documents into a temporary one. A test sets the content root before
 * its first load, since names are resolved against that root.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/anim/AnimationEventReceiver.h"
#include "engine/anim/AnimationTypes.h"
#include "engine/anim/IKInteraction.h"
#include "engine/anim/TwoBoneIK.h"
#include "engine/anim/support/AnimFixture.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/serial/Instantiate.h"
#include "engine/serial/Registry.h"
#include "engine/serial/Resources.h"
#include "engine/serial/Template.h"

namespace engine {
namespace {

// Receives the skater's events by name and keeps their integer arguments in arrival order, so a
// test can compare the exact sequence. Returning false for another name tells the animator that
// the event was not taken here.
class Footsteps : public Component, public AnimationEventReceiver {
 public:
  bool OnAnimationEvent(std::string_view function, int argument) override {
    if (function != "ExecuteAnimEvent") return false;
    arguments.push_back(argument);
    return true;
  }
  std::vector<int> arguments;
};

class AnimationAssetTest : public AnimFixture {
 protected:
  AnimationAssetTest() { RegisterAnimationTypes(Registry::Default()); }
  // Drops what the test loaded, so the next test, which may use another content root, does not get
  // an asset kept under the same name.
  ~AnimationAssetTest() override { Resources::UnloadAll(); }
};

TEST_F(AnimationAssetTest, SampleSkaterControllerLoadsAndPlays) {
  Resources::SetContentRoot(AXEL_ASSETS_DIR);
  // Capturing starts before the load, so the final check on warnings covers loading as well as
  // playing.
  LogCapture log;
  const Ref<AnimatorController> controller =
      Resources::Load<AnimatorController>("Animation/Sample/SkaterController");
  // The captured errors go into the failure text, because the loader logs its reason and hands
  // back only an empty reference.
  ASSERT_TRUE(controller) << ::testing::PrintToString(log.Texts(LogLevel::Error));
  EXPECT_EQ(controller->States().size(), 3u);
  EXPECT_EQ(controller->DefaultStateName(), "Idle");
  EXPECT_EQ(controller->States()[1].motions.size(), 2u);
  // -1 is not an index into the states: this transition is tied to no single source state.
  EXPECT_EQ(controller->Transitions()[2].fromState, -1);
  // Both states play the same upright clip object.
  EXPECT_EQ(controller->States()[0].motions[0].clip, controller->States()[1].motions[0].clip);

  auto* footsteps = skater->AddComponent<Footsteps>();
  Animator& animator = AddAnimator(*controller);
  animator.SetBool("Moving", true);
  animator.SetFloat("RunLowBlend", 1.0f);
  // Five steps of 0.25 s make 1.25 s, which has to cover leaving Idle as well as the pass through
  // the skating clip.
  Run(5, 0.25f);
  EXPECT_EQ(animator.GetCurrentStateName(), "Skate");
  EXPECT_NEAR(hips->localPosition().y, 0.7f, 1e-4f);  // a whole pass of the low clip
  EXPECT_EQ(footsteps->arguments, (std::vector<int>{0, 1}));

  animator.SetTrigger("Jump");
  // Into the jump, through it (a take-off and a landing event), and faded back to skating.
  Run(10, 0.125f);
  EXPECT_EQ(animator.GetCurrentStateName(), "Skate");
  // The list is not cleared between the two halves, so 0 and 1 are still those from skating and
  // only 2 and 3 come from the jump.
  EXPECT_EQ(footsteps->arguments, (std::vector<int>{0, 1, 2, 3}));
  // An event that no receiver takes is logged as a warning, so an empty list also shows that
  // Footsteps accepted what was fired.
  EXPECT_TRUE(log.Texts(LogLevel::Warning).empty());
}

TEST_F(AnimationAssetTest, SampleSkaterTemplateCarriesItsAnimatorAndIK) {
  Resources::SetContentRoot(AXEL_ASSETS_DIR);
  const Ref<Template> sample = Resources::Load<Template>("Animation/Sample/SampleSkater");
  ASSERT_TRUE(sample);
  GameObject* copy = Instantiate(*sample);
  ASSERT_NE(copy, nullptr);
  auto* animator = copy->GetComponent<Animator>();
  ASSERT_NE(animator, nullptr);
  ASSERT_NE(animator->Controller(), nullptr);
  EXPECT_EQ(animator->Controller()->Name(), "Animation/Sample/SkaterController");

  // The chain points at the copy's own bones, and an interaction puts its hand on a target.
  Transform* copyHand = copy->transform()->Find("Hips/Spine/Arm_L/Forearm_L/Hand_L");
  auto* chain = copy->GetComponent<TwoBoneIK>();
  ASSERT_NE(chain, nullptr);
  EXPECT_EQ(chain->end.Get(), copyHand);
  Transform* target = scene.CreateGameObject("Target")->transform();
  // The offset is about 0.41 long (the root of 0.04 + 0.09 + 0.04). It has to stay within the
  // arm's reach, because a two-bone chain cannot put its hand on a target farther away than its
  // bones are long.
  target->SetPosition(copy->transform()->Find("Hips/Spine/Arm_L")->position() +
                      glm::vec3(0.2f, -0.3f, 0.2f));
  ASSERT_TRUE(
      copy->GetComponent<IKInteraction>()->StartInteraction("LeftHand", target, 0.0f, 0.0f));
  // One step is all the interaction gets, so the hand must arrive on the target within it.
  Step(0.125f);
  EXPECT_EQ(animator->GetCurrentStateName(), "Idle");
  EXPECT_NEAR(glm::distance(copyHand->position(), target->position()), 0.0f, 1e-4f);
}

// Writes documents into a folder of its own for the length of a test.
class TempResources {
 public:
  // mkdtemp overwrites the XXXXXX in place with a unique ending, which is why the pattern is a
  // mutable string and not a literal. Documents go under a Resources subfolder because names are
  // looked up there, below the content root.
  TempResources() {
    std::string pattern = (std::filesystem::temp_directory_path() / "axel-anim-XXXXXX").string();
    dir_ = mkdtemp(pattern.data());
    std::filesystem::create_directories(dir_ / "Resources");
    Resources::SetContentRoot(dir_);
  }
  // Removes the folder but leaves the content root pointing at it, so whoever loads next has to
  // set a root first.
  ~TempResources() { std::filesystem::remove_all(dir_); }
  // Takes the name as Load expects it, without folder or extension: "Bad" becomes
  // Resources/Bad.json. Returns the full file path because the loader's error line quotes it.
  std::string Write(const std::string& path, const std::string& text) const {
    const std::filesystem::path file = dir_ / "Resources" / (path + ".json");
    std::filesystem::create_directories(file.parent_path());
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // anything tries to load the file.
    std::ofstream(file) << text;
    return file.string();
  }

 private:
  std::filesystem::path dir_;
};

// One broken document together with the parts of the single error line it must produce.
struct BadAsset {
  const char* label;
  const char* text;
  const char* pointer;  // where the loader says the document failed
  const char* reason;   // what the line says after the pointer, "" where the codec words it
};

TEST_F(AnimationAssetTest, BadDocumentsAreRefusedNamingWhereAndWhy) {
  // A mistake found when a finished list is handed over is reported at the list, as in
  // /fields/transitions. A value the codec cannot read is reported at the exact element, as in
  // /fields/parameters/0/type.
  const BadAsset cases[] = {
      {"unknown state",
       R"({"type": "AnimatorController", "fields": {
           "states": [{"name": "Idle"}],
           "transitions": [{"from": "Idle", "to": "Run", "hasExitTime": true}]}})",
       "/fields/transitions",
       "animator controller: transition Idle -> Run: state 'Run' is not defined"},
      {"condition on a missing parameter",
       R"({"type": "AnimatorController", "fields": {
           "states": [{"name": "Idle"}, {"name": "Run"}],
           "transitions": [{"from": "Idle", "to": "Run",
                            "conditions": [{"mode": "If", "parameter": "Go"}]}]}})",
       "/fields/transitions",
       "animator controller: transition Idle -> Run: parameter 'Go' is not defined"},
      {"unknown parameter type",
       R"({"type": "AnimatorController", "fields": {
           "parameters": [{"name": "Go", "type": "Toggle"}]}})",
       "/fields/parameters/0/type", ""},
      {"blend over a bool",
       R"({"type": "AnimatorController", "fields": {
           "parameters": [{"name": "Low", "type": "Bool"}],
           "states": [{"name": "Skate", "blendParameter": "Low",
                       "motions": [{"threshold": 0}, {"threshold": 1}]}]}})",
       "/fields/states",
       "animator controller: blend state 'Skate' follows parameter 'Low', which is "
       "not a float"},
      {"negative key time",
       R"({"type": "AnimationClip", "fields": {"tracks": [
           {"path": "Hips", "rotations": [{"time": -1, "value": [0, 0, 0, 1]}]}]}})",
       "/fields/tracks", "clip: rotation key of 'Hips' at -1 s; times are zero or more"},
      {"event without a function",
       R"({"type": "AnimationClip", "fields": {"events": [{"time": 0.5}]}})", "/fields/events",
       "clip: an event needs a function name"},
  };
  for (const BadAsset& c : cases) {
    SCOPED_TRACE(c.label);
    // A new folder per case lets the documents share the name "Bad" without one case seeing
    // another's file.
    TempResources content;
    const std::string file = content.Write("Bad", c.text);
    LogCapture log;
    // Load needs the asset type at compile time, so the type named in the document's text picks
    // the call.
    const bool isClip = std::string(c.text).find("AnimationClip") != std::string::npos;
    const bool loaded = isClip ? bool(Resources::Load<AnimationClip>("Bad"))
                               : bool(Resources::Load<AnimatorController>("Bad"));
    EXPECT_FALSE(loaded);
    // A refused document must not stay registered under its name, or a later load could find a
    // half-built asset.
    EXPECT_FALSE(Resources::IsLoaded("Bad"));
    // One line for one refusal: the file, where in it, and the reason together.
    const std::vector<std::string> errors = log.Texts(LogLevel::Error);
    // Stops here unless there is exactly one line, because the checks below index errors[0].
    ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
    const std::string head = "asset \"Bad\" (" + file + ") at " + c.pointer + ": ";
    EXPECT_TRUE(errors[0].starts_with(head)) << errors[0];
    // With an empty reason only the head is compared, so the codec may change its wording without
    // breaking the case.
    if (*c.reason != '\0') {
      EXPECT_EQ(errors[0], head + c.reason);
    }
  }
}

}  // namespace
}  // namespace engine
