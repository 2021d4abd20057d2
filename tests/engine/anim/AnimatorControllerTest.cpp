/*
 * Checks the rules an animator controller enforces while it is built, with no animator or scene
 * involved. A table of forbidden edits is run against a small valid controller; each must throw
 * with an exact message and leave the controller unchanged. A second test checks that names become
 * indices and that parameter defaults are fitted to their type.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimatorController.h"

namespace engine {
namespace {

using Mode = AnimatorConditionMode;
using Type = AnimatorParameterType;

// One forbidden edit and the full text of the exception it must raise. The edit receives the
// controller prepared in the loop, which already has the float Speed, the bool Moving, the trigger
// Jump and the state Idle.
struct RefusalCase {
  const char* label;
  std::function<void(AnimatorController&, AnimationClip&)> build;
  const char* message;
};

TEST(AnimatorControllerTest, RefusesWhatCouldNeverPlayAndStaysAsItWas) {
  // An entry breaks one rule and is otherwise valid, so its message can only come from that rule.
  // Keep to this when adding cases, as the text is compared whole.
  const RefusalCase cases[] = {
      {"duplicate parameter", [](auto& c, auto&) { c.AddParameter("Speed", Type::Float); },
       "animator controller 'Skater': parameter 'Speed' is defined twice"},
      {"duplicate state", [](auto& c, auto& clip) { c.AddState("Idle", &clip); },
       "animator controller 'Skater': state 'Idle' is defined twice"},
      {"negative speed", [](auto& c, auto& clip) { c.AddState("Back", &clip, -1.0f); },
       "animator controller 'Skater': state 'Back' has speed -1; speeds are zero or more"},
      {"unknown source",
       [](auto& c, auto&) { c.AddTransition("Nowhere", "Idle", {.hasExitTime = true}); },
       "animator controller 'Skater': transition Nowhere -> Idle: state 'Nowhere' is not "
       "defined"},
      {"no condition and no exit time", [](auto& c, auto&) { c.AddTransition("Idle", "Idle", {}); },
       "animator controller 'Skater': transition Idle -> Idle needs a condition or an exit time"},
      {"unknown parameter",
       [](auto& c, auto&) {
         // An empty source name stands for any state, which the message spells out as "(any
         // state)".
         c.AddTransition("", "Idle", {.conditions = {{Mode::If, "Go"}}});
       },
       "animator controller 'Skater': transition (any state) -> Idle: parameter 'Go' is not "
       "defined"},
      {"greater on a bool",
       [](auto& c, auto&) {
         c.AddTransition("", "Idle", {.conditions = {{Mode::Greater, "Moving", 0.5f}}});
       },
       "animator controller 'Skater': transition (any state) -> Idle: condition 'greater' does "
       "not apply to bool parameter 'Moving'"},
      {"equals on a float",
       [](auto& c, auto&) {
         c.AddTransition("", "Idle", {.conditions = {{Mode::Equals, "Speed", 1.0f}}});
       },
       "animator controller 'Skater': transition (any state) -> Idle: condition 'equals' does "
       "not apply to float parameter 'Speed'"},
      {"if-not on a trigger",
       [](auto& c, auto&) {
         c.AddTransition("", "Idle", {.conditions = {{Mode::IfNot, "Jump"}}});
       },
       "animator controller 'Skater': transition (any state) -> Idle: condition 'ifNot' does "
       "not apply to trigger parameter 'Jump'"},
      {"negative fade",
       [](auto& c, auto&) {
         // The exit time is there so that the transition has a way to start; without it the
         // refusal could be about that and not about the duration.
         c.AddTransition("Idle", "Idle", {.hasExitTime = true, .duration = -0.1f});
       },
       "animator controller 'Skater': transition Idle -> Idle: duration must be zero or more"},
      {"blend on a bool",
       [](auto& c, auto& clip) {
         // Two clips with rising thresholds, so the bool parameter is the only thing wrong.
         c.AddBlendState("Skate", "Moving", {{&clip, 0.0f}, {&clip, 1.0f}});
       },
       "animator controller 'Skater': blend state 'Skate' follows parameter 'Moving', which is "
       "not a float"},
      {"blend thresholds not rising",
       [](auto& c, auto& clip) {
         // Equal thresholds are refused as well as falling ones, since they leave no range between
         // the two clips to blend over.
         c.AddBlendState("Skate", "Speed", {{&clip, 1.0f}, {&clip, 1.0f}});
       },
       "animator controller 'Skater': blend state 'Skate' needs rising thresholds"},
      {"blend of one",
       [](auto& c, auto& clip) {
         c.AddBlendState("Skate", "Speed", {{&clip, 0.0f}});
       },
       "animator controller 'Skater': blend state 'Skate' needs two clips or more"},
  };
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.label);
    // Declared before the controller, which is given its address, so the clip is destroyed after
    // it. Both are new for each case, so an edit that wrongly got through could not affect the
    // next one.
    AnimationClip clip("Idle");
    AnimatorController controller("Skater");
    controller.AddParameter("Speed", Type::Float);
    controller.AddParameter("Moving", Type::Bool);
    controller.AddParameter("Jump", Type::Trigger);
    controller.AddState("Idle", &clip);
    // Taken after the setup, whose own edits may change the revision.
    const uint64_t revision = controller.Revision();
    try {
      c.build(controller, clip);
      // Records a failure without leaving the test, so the checks below still show what the
      // accepted edit changed.
      ADD_FAILURE() << "accepted";
    } catch (const std::invalid_argument& refusal) {
      EXPECT_EQ(std::string(refusal.what()), c.message);
    }
    // The counts are those of the setup: three parameters, one state and no transitions. The
    // revision would also reveal a change that leaves the counts alone.
    EXPECT_EQ(controller.Revision(), revision);
    EXPECT_EQ(controller.Parameters().size(), 3u);
    EXPECT_EQ(controller.States().size(), 1u);
    EXPECT_TRUE(controller.Transitions().empty());
  }
}

TEST(AnimatorControllerTest, ResolvesNamesOnceAndKeepsDefaultsInTheirType) {
  AnimationClip clip("Idle");
  AnimatorController controller("Skater");
  // An int default is rounded, not cut off: 2.6 becomes 3. A bool default turns any non-zero value
  // such as 5 into 1.
  controller.AddParameter("Mode", Type::Int, 2.6f);
  controller.AddParameter("Moving", Type::Bool, 5.0f);
  controller.AddState("Idle", &clip);
  controller.AddState("Run", &clip);
  // Idle was added first, so a default index of 1 can only come from this call.
  controller.SetDefaultState("Run");
  controller.AddTransition("Run", "Idle", {.conditions = {{Mode::Equals, "Mode", 3.0f}}});
  EXPECT_EQ(controller.Parameters()[0].defaultValue, 3.0f);
  EXPECT_EQ(controller.Parameters()[1].defaultValue, 1.0f);
  EXPECT_EQ(controller.DefaultState(), 1);
  // The names were turned into positions when the transition was added: Run is state 1, Idle is
  // state 0 and Mode is parameter 0.
  const AnimatorTransition& transition = controller.Transitions()[0];
  EXPECT_EQ(transition.fromState, 1);
  EXPECT_EQ(transition.toState, 0);
  EXPECT_EQ(transition.conditions[0].parameterIndex, 0);
  EXPECT_EQ(controller.States()[1].nameHash, HashAnimatorName("Run"));
}

}  // namespace
}  // namespace engine
