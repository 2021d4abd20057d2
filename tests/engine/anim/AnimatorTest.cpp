/*
 * Drives an Animator through whole engine frames and checks the state it ends in, its normalized
 * time and the pose written to the skater's bones. A test builds a controller from parameters,
 * states and transitions, attaches an animator to the skater, changes parameters or calls Play,
 * steps frames and reads the result. Many clips just hold one yaw, so the spine's angle tells
 * which state, or what mix of two, made the pose. Table-driven tests that add an animator per row
 * destroy it before the next row, because the rows share one skater.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/anim/support/AnimFixture.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace engine {
namespace {

// An eighth of a second is exact in binary, so adding frames up brings no rounding: eight of them
// make exactly one second.
constexpr float kFrame = 0.125f;
using Mode = AnimatorConditionMode;
using Type = AnimatorParameterType;

// Idle holds the spine at yaw 0, Run at yaw 90; both loop over one second.
class AnimatorTest : public AnimFixture {
 protected:
  // Idle is added first, and the tests rely on a new animator starting in it. No transitions are
  // added here, so the only ways between states are those a test adds itself. With idleLoops
  // false, Idle is a one-shot that ends after its one second.
  AnimatorController& TwoStates(bool idleLoops = true) {
    AnimatorController& controller = NewController();
    controller.AddParameter("Jump", Type::Trigger);
    controller.AddParameter("Moving", Type::Bool);
    controller.AddParameter("Speed", Type::Float);
    controller.AddParameter("Mode", Type::Int);
    controller.AddState("Idle", &HoldYaw("Idle", "Hips/Spine", 0.0f), 1.0f, idleLoops);
    controller.AddState("Run", &HoldYaw("Run", "Hips/Spine", 90.0f));
    return controller;
  }
};

// One row: the conditions on a single Idle to Run transition, what is done to the animator before
// its first frame, and whether that frame leaves Idle.
struct ConditionCase {
  const char* label;
  std::vector<AnimatorCondition> conditions;
  std::function<void(Animator&)> act;
  bool leaves;
};

TEST_F(AnimatorTest, TransitionsWhenEveryConditionHolds) {
  // Parameters that a row's action leaves alone keep their initial values, so "if not" passes
  // because Moving starts out false. The comparisons are strict: 0.5 is not Greater than 0.5. Int
  // parameters are compared with thresholds written as floats.
  const ConditionCase cases[] = {
      {"trigger set", {{Mode::If, "Jump"}}, [](Animator& a) { a.SetTrigger("Jump"); }, true},
      {"trigger unset", {{Mode::If, "Jump"}}, [](Animator&) {}, false},
      {"bool true", {{Mode::If, "Moving"}}, [](Animator& a) { a.SetBool("Moving", true); }, true},
      {"bool false",
       {{Mode::If, "Moving"}},
       [](Animator& a) { a.SetBool("Moving", false); },
       false},
      {"if not", {{Mode::IfNot, "Moving"}}, [](Animator&) {}, true},
      {"float above",
       {{Mode::Greater, "Speed", 0.5f}},
       [](Animator& a) { a.SetFloat("Speed", 0.6f); },
       true},
      {"float at threshold is not above",
       {{Mode::Greater, "Speed", 0.5f}},
       [](Animator& a) { a.SetFloat("Speed", 0.5f); },
       false},
      {"float below",
       {{Mode::Less, "Speed", 0.5f}},
       [](Animator& a) { a.SetFloat("Speed", 0.4f); },
       true},
      {"int above",
       {{Mode::Greater, "Mode", 1.0f}},
       [](Animator& a) { a.SetInteger("Mode", 2); },
       true},
      {"int equals",
       {{Mode::Equals, "Mode", 2.0f}},
       [](Animator& a) { a.SetInteger("Mode", 2); },
       true},
      {"int differs",
       {{Mode::Equals, "Mode", 2.0f}},
       [](Animator& a) { a.SetInteger("Mode", 3); },
       false},
      {"int not equal",
       {{Mode::NotEqual, "Mode", 2.0f}},
       [](Animator& a) { a.SetInteger("Mode", 3); },
       true},
      {"int not equal but is",
       {{Mode::NotEqual, "Mode", 2.0f}},
       [](Animator& a) { a.SetInteger("Mode", 2); },
       false},
      {"only one of two",
       {{Mode::If, "Moving"}, {Mode::Greater, "Speed", 0.5f}},
       [](Animator& a) { a.SetBool("Moving", true); },
       false},
      {"both of two",
       {{Mode::If, "Moving"}, {Mode::Greater, "Speed", 0.5f}},
       [](Animator& a) {
         a.SetBool("Moving", true);
         a.SetFloat("Speed", 1.0f);
       },
       true},
  };
  for (const ConditionCase& c : cases) {
    SCOPED_TRACE(c.label);
    // A fresh controller for each row keeps the transitions of earlier rows out of this one.
    AnimatorController& controller = TwoStates();
    // With no duration and no exit time, the switch is complete within the frame that takes it, so
    // a single Step both names Run and poses the spine at 90.
    controller.AddTransition("Idle", "Run", {.conditions = c.conditions});
    Animator& animator = AddAnimator(controller);
    c.act(animator);
    Step(kFrame);
    EXPECT_EQ(animator.GetCurrentStateName(), c.leaves ? "Run" : "Idle");
    EXPECT_FLOAT_EQ(Yaw(*spine), c.leaves ? 90.0f : 0.0f);
    // The next row adds another animator to the same skater, and two of them would both be writing
    // the spine.
    DestroyImmediate(&animator);
  }
}

struct ExitCase {
  const char* label;
  bool loop;
  float exitTime;
  int conditionFrame;  // frame after which "Moving" is set; 0 sets it from the start
  int expectedFrame;   // first frame that ends in Run
};

// In a looping state, an exit time below one comes round in each pass: with 0.75 and the condition
// first set for frame 4, the point at 0.75 s has gone by and the next is at 1.75 s, frame 7. An
// exit time above one is a single point: 1.5 s is frame 6, and once it is behind, the condition
// alone decides, so one set for frame 9 leaves in frame 9. A finished one-shot likewise has its
// exit point behind it and leaves as soon as the condition holds.
TEST_F(AnimatorTest, ExitTimesWaitForTheirPointInTheState) {
  // Quarter-second frames over a one-second Idle.
  const ExitCase cases[] = {
      {"looping, reached in the first pass", true, 0.75f, 0, 3},
      {"looping, condition late waits for the next pass", true, 0.75f, 3, 7},
      {"looping, exit past one pass counts once", true, 1.5f, 0, 6},
      {"looping, condition after a long exit time leaves at once", true, 1.5f, 8, 9},
      {"one-shot, leaves at its end", false, 1.0f, 0, 4},
      {"one-shot, condition after the end leaves at once", false, 1.0f, 6, 7},
  };
  for (const ExitCase& c : cases) {
    SCOPED_TRACE(c.label);
    AnimatorController& controller = TwoStates(c.loop);
    controller.AddTransition(
        "Idle", "Run",
        {.conditions = {{Mode::If, "Moving"}}, .hasExitTime = true, .exitTime = c.exitTime});
    Animator& animator = AddAnimator(controller);
    // Stays 0 if Run is not reached within twelve frames, that is three seconds; no row expects 0,
    // so that fails.
    int reached = 0;
    for (int frame = 1; frame <= 12 && reached == 0; ++frame) {
      // Set before the Step, so a conditionFrame of 3 first has its effect in frame 4.
      if (frame > c.conditionFrame) animator.SetBool("Moving", true);
      Step(0.25f);
      if (animator.GetCurrentStateName() == "Run") reached = frame;
    }
    EXPECT_EQ(reached, c.expectedFrame);
    DestroyImmediate(&animator);
  }
}

TEST_F(AnimatorTest, CrossFadeBlendsThePosesOverItsDuration) {
  AnimatorController& controller = NewController();
  controller.AddParameter("Jump", Type::Trigger);
  AnimationClip& idle = HoldYaw("Idle", "Hips/Spine", 0.0f);
  // The hips keys give the fade a position to mix as well as a rotation. A single key holds its
  // value for the whole clip.
  idle.AddPositionKey("Hips", 0.0f, {0.0f, 1.0f, 0.0f});
  AnimationClip& run = HoldYaw("Run", "Hips/Spine", 90.0f);
  run.AddPositionKey("Hips", 0.0f, {0.0f, 0.5f, 2.0f});
  controller.AddState("Idle", &idle);
  controller.AddState("Run", &run);
  controller.AddTransition("Idle", "Run", {.conditions = {{Mode::If, "Jump"}}, .duration = 0.5f});
  Animator& animator = AddAnimator(controller);

  animator.SetTrigger("Jump");
  // The frame that takes the trigger only starts the fade. Its progress is still 0, so Idle
  // remains the current state and supplies the whole pose.
  Step(kFrame);
  ASSERT_TRUE(animator.IsInTransition());
  EXPECT_EQ(animator.GetCurrentStateName(), "Idle");
  EXPECT_EQ(animator.GetNextStateName(), "Run");
  EXPECT_NEAR(Yaw(*spine), 0.0f, 1e-3f);

  Run(2, kFrame);  // a quarter second into the half-second fade
  // Progress is 0.25 / 0.5 = 0.5, so each value lies midway: yaw between 0 and 90, hips y between
  // 1.0 and 0.5, hips z between 0 and 2.
  EXPECT_FLOAT_EQ(animator.GetTransitionProgress(), 0.5f);
  EXPECT_NEAR(Yaw(*spine), 45.0f, 1e-3f);
  EXPECT_NEAR(hips->localPosition().y, 0.75f, 1e-5f);
  EXPECT_NEAR(hips->localPosition().z, 1.0f, 1e-5f);

  // Four frames of 0.125 s now fill the half second. Run began at 0 when the fade did, so it is
  // already halfway through its one-second clip when it becomes the current state.
  Run(2, kFrame);
  EXPECT_FALSE(animator.IsInTransition());
  EXPECT_EQ(animator.GetCurrentStateName(), "Run");
  EXPECT_NEAR(Yaw(*spine), 90.0f, 1e-3f);
  // The destination kept playing through the fade.
  EXPECT_NEAR(animator.GetCurrentNormalizedTime(), 0.5f, 1e-5f);
}

TEST_F(AnimatorTest, ATriggerIsConsumedByTheTransitionThatTakesIt) {
  AnimatorController& controller = TwoStates();
  controller.AddParameter("Hop", Type::Trigger);
  controller.AddTransition("Idle", "Run", {.conditions = {{Mode::If, "Jump"}}});
  // Jump also leads back, so if the first transition left it set, Run would return to Idle on a
  // following frame.
  controller.AddTransition("Run", "Idle", {.conditions = {{Mode::If, "Jump"}}});
  controller.AddTransition("Idle", "Run", {.conditions = {{Mode::If, "Hop"}}});
  Animator& animator = AddAnimator(controller);

  animator.SetTrigger("Jump");
  Step(kFrame);
  EXPECT_EQ(animator.GetCurrentStateName(), "Run");
  // GetBool on a trigger tells whether it is still pending.
  EXPECT_FALSE(animator.GetBool("Jump"));
  Run(3, kFrame);
  EXPECT_EQ(animator.GetCurrentStateName(), "Run") << "one trigger, one transition";

  // A trigger no transition can use yet waits for one.
  animator.SetTrigger("Hop");
  // Only a transition out of Idle asks for Hop, so it stays pending in Run until Play puts the
  // animator back in Idle.
  Run(3, kFrame);
  EXPECT_TRUE(animator.GetBool("Hop"));
  animator.Play("Idle");
  Step(kFrame);
  EXPECT_EQ(animator.GetCurrentStateName(), "Run");
  EXPECT_FALSE(animator.GetBool("Hop"));

  // Reset takes a trigger back before anything sees it.
  animator.Play("Idle");
  animator.SetTrigger("Jump");
  animator.ResetTrigger("Jump");
  Step(kFrame);
  EXPECT_EQ(animator.GetCurrentStateName(), "Idle");
}

TEST_F(AnimatorTest, AnyStateTransitionsLeaveEveryStateFirst) {
  AnimatorController& controller = TwoStates();
  controller.AddParameter("Falling", Type::Bool);
  controller.AddParameter("Restart", Type::Trigger);
  controller.AddState("Fall", &HoldYaw("Fall", "Hips/Spine", -90.0f));
  controller.AddTransition("Idle", "Run", {.conditions = {{Mode::If, "Moving"}}});
  // Added after the Idle transition, so its win from Idle comes from precedence and not from the
  // order of adding.
  controller.AddTransition("", "Fall", {.conditions = {{Mode::If, "Falling"}}});
  controller.AddTransition("", "Fall",
                           {.conditions = {{Mode::If, "Restart"}}, .canTransitionToSelf = true});
  Animator& animator = AddAnimator(controller);

  // Both hold from Idle; the any-state one wins.
  animator.SetBool("Moving", true);
  animator.SetBool("Falling", true);
  Step(kFrame);
  EXPECT_EQ(animator.GetCurrentStateName(), "Fall");
  EXPECT_FLOAT_EQ(Yaw(*spine), -90.0f);

  // Still holding, but Fall is not restarted by it.
  Run(4, kFrame);
  // Four frames of 0.125 s since Fall was entered; a restart in any of them would leave a smaller
  // time.
  EXPECT_NEAR(animator.GetCurrentNormalizedTime(), 0.5f, 1e-6f);
  // One that may re-enter its own state does.
  animator.SetTrigger("Restart");
  Step(kFrame);
  // The frame that enters a state does not also advance it, so the restarted time reads 0.
  EXPECT_NEAR(animator.GetCurrentNormalizedTime(), 0.0f, 1e-6f);

  // From Run too.
  animator.SetBool("Falling", false);
  // Falling has to be cleared before this, or the next frame would take the animator from Run
  // straight back to Fall.
  animator.Play("Run");
  Step(kFrame);
  EXPECT_EQ(animator.GetCurrentStateName(), "Run");
  animator.SetBool("Falling", true);
  Step(kFrame);
  EXPECT_EQ(animator.GetCurrentStateName(), "Fall");
}

// The parameter value with the spine yaw and the hips' local y it should give.
struct BlendCase {
  float parameter;
  float yaw;
  float height;
};

TEST_F(AnimatorTest, BlendStateMixesItsClipsByTheParameter) {
  AnimatorController& controller = NewController();
  controller.AddParameter("RunLowBlend", Type::Float);
  AnimationClip& upright = HoldYaw("Upright", "Hips/Spine", 0.0f, 1.0f);
  upright.AddPositionKey("Hips", 0.0f, {0.0f, 1.0f, 0.0f});
  AnimationClip& low = HoldYaw("Low", "Hips/Spine", 90.0f, 2.0f);
  low.AddPositionKey("Hips", 0.0f, {0.0f, 0.5f, 0.0f});
  // With the clips placed at 0 and 1, the parameter acts as the share of the low clip: 0.5 gives
  // yaw 45 and height 0.75. Both clips hold still, so the time that runs on from row to row does
  // not affect the pose.
  controller.AddBlendState("Skate", "RunLowBlend", {{&upright, 0.0f}, {&low, 1.0f}});
  Animator& animator = AddAnimator(controller);

  const BlendCase cases[] = {
      {0.0f, 0.0f, 1.0f},  {0.5f, 45.0f, 0.75f}, {1.0f, 90.0f, 0.5f},
      {-1.0f, 0.0f, 1.0f}, {2.0f, 90.0f, 0.5f},  // beyond the ends, the end clip alone
  };
  for (const BlendCase& c : cases) {
    SCOPED_TRACE(c.parameter);
    animator.SetFloat("RunLowBlend", c.parameter);
    Step(kFrame);
    EXPECT_NEAR(Yaw(*spine), c.yaw, 1e-3f);
    EXPECT_NEAR(hips->localPosition().y, c.height, 1e-5f);
  }

  // Halfway between a one-second and a two-second clip, a pass lasts a second and a half.
  animator.SetFloat("RunLowBlend", 0.5f);
  // Playing the state again rewinds it, dropping the time the rows above ran up. Six frames are
  // then 0.75 s, half of the 1.5 s pass.
  animator.Play("Skate");
  Run(6, kFrame);
  EXPECT_NEAR(animator.GetCurrentNormalizedTime(), 0.5f, 1e-5f);
}

TEST_F(AnimatorTest, UnknownParameterWarnsOncePerAnimatorAndName) {
  AnimatorController& controller = TwoStates();
  Animator& animator = AddAnimator(controller);
  LogCapture log;
  animator.SetFloat("Nope", 1.0f);
  animator.SetFloat("Nope", 2.0f);
  animator.SetBool("Nope", true);
  // A hash and a name lead to the same parameter, so this adds no second warning. Nor does the
  // read below, which yields 0.
  animator.SetTrigger(Animator::StringToHash("Nope"));
  EXPECT_EQ(animator.GetFloat("Nope"), 0.0f);
  // An assertion that stops the test, because the next lines index the first entry.
  ASSERT_EQ(log.Count(LogLevel::Warning), 1u);
  EXPECT_EQ(log.Lines()[0].message, "parameter 'Nope' does not exist");
  EXPECT_EQ(log.Lines()[0].context, "Skater (Animator)");

  animator.SetInteger("Other", 1);
  // An id still finds the name StringToHash saw.
  animator.SetInteger(Animator::StringToHash("Third"), 1);
  EXPECT_TRUE(
      log.Contains(LogLevel::Warning, "Skater (Animator): parameter 'Other' does not exist"));
  EXPECT_TRUE(
      log.Contains(LogLevel::Warning, "Skater (Animator): parameter 'Third' does not exist"));

  // The wrong kind of parameter is refused the same way and keeps its value.
  animator.SetInteger("Mode", 4);
  animator.SetFloat("Mode", 1.5f);
  animator.SetFloat("Mode", 2.5f);
  EXPECT_EQ(animator.GetInteger("Mode"), 4);
  EXPECT_TRUE(log.Contains(LogLevel::Warning,
                           "Skater (Animator): parameter 'Mode' is of type int, not float"));
  // One each for Nope, Other, Third and Mode, though Mode was set as a float twice.
  EXPECT_EQ(log.Count(LogLevel::Warning), 4u);

  // Another animator has its own memory of what it said.
  Animator* second = scene.CreateGameObject("Partner")->AddComponent<Animator>();
  // AddAnimator would attach to the skater, so this animator is wired by hand to the same
  // controller.
  second->SetController(&controller);
  second->SetFloat("Nope", 1.0f);
  EXPECT_EQ(log.Count(LogLevel::Warning), 5u);
}

struct PaceCase {
  float timeScale;
  float speed;
  float normalizedTime;  // after eight eighth-second frames over a one-second clip
};

// Scale and speed multiply. At 2.0 and 0.5 they cancel out, and eight frames cover the whole
// second; at 1.0 and 0.5 they cover half of it, which is yaw 40.
TEST_F(AnimatorTest, PlaysInScaledTimeTimesItsSpeed) {
  const PaceCase cases[] = {
      {1.0f, 1.0f, 1.0f}, {0.5f, 1.0f, 0.5f}, {1.0f, 0.5f, 0.5f},
      {0.0f, 1.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {2.0f, 0.5f, 1.0f},
  };
  for (const PaceCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "scale " << c.timeScale << " speed " << c.speed);
    AnimatorController& controller = NewController();
    controller.AddParameter("Jump", Type::Trigger);
    // A two-second clip in a state of speed 2 takes one second to pass. It does not loop, so a
    // time of 1 shows the end pose at yaw 80 instead of wrapping to the start.
    controller.AddState("Turn", &SweepYaw("Turn", "Hips/Spine", 0.0f, 80.0f, 2.0f), 2.0f, false);
    controller.AddState("Other", &HoldYaw("Other", "Hips/Spine", -10.0f));
    controller.AddTransition("Turn", "Other", {.conditions = {{Mode::If, "Jump"}}});
    Animator& animator = AddAnimator(controller);
    ASSERT_TRUE(animator.SetSpeed(c.speed));
    // The row before has left its own scale behind.
    Time::SetTimeScale(1.0f);
    Step(kFrame);  // binds and poses at a first eighth
    Time::SetTimeScale(c.timeScale);
    // Rewinds to 0, so the binding frame does not count toward the eight.
    animator.Play("Turn");
    Run(8, kFrame);
    EXPECT_NEAR(animator.GetCurrentNormalizedTime(), c.normalizedTime, 1e-5f);
    EXPECT_NEAR(Yaw(*spine), 80.0f * c.normalizedTime, 1e-3f);
    // Frozen time takes no transitions either.
    animator.SetTrigger("Jump");
    Step(kFrame);
    // There is no exit time to wait for, so any advance at all lets the trigger through. With
    // scale or speed at 0 the animator stays in Turn.
    EXPECT_EQ(animator.GetCurrentStateName(), c.timeScale * c.speed > 0.0f ? "Other" : "Turn");
    DestroyImmediate(&animator);
  }
  Time::SetTimeScale(1.0f);
  Animator& empty = AddAnimator(NewController());
  // A negative speed is refused and the old one kept, whereas the rows above show that zero is
  // accepted.
  EXPECT_FALSE(empty.SetSpeed(-1.0f));
  EXPECT_FLOAT_EQ(empty.Speed(), 1.0f);
  Step(kFrame);  // a controller without states plays nothing, quietly
  EXPECT_EQ(empty.GetCurrentStateName(), "");
}

TEST_F(AnimatorTest, PlayJumpsToAStateAtOnce) {
  AnimatorController& controller = TwoStates();
  controller.AddState("Turn", &SweepYaw("Turn", "Hips/Spine", 0.0f, 80.0f));
  controller.AddTransition("Idle", "Run", {.conditions = {{Mode::If, "Jump"}}, .duration = 1.0f});
  Animator& animator = AddAnimator(controller);
  animator.SetTrigger("Jump");
  // The first frame starts the fade and the second takes it an eighth of the way, so Play below
  // cuts into a running transition.
  Run(2, kFrame);
  ASSERT_TRUE(animator.IsInTransition());

  // Even in a transition, and with time stopped, the pose follows.
  Time::SetTimeScale(0.0f);
  // The second argument is normalized time: a quarter of the sweep to 80 is yaw 20. The state
  // changes within the call, and the checked pose comes from the next Step, although that frame
  // adds no time.
  animator.Play("Turn", 0.25f);
  EXPECT_FALSE(animator.IsInTransition());
  EXPECT_EQ(animator.GetCurrentStateName(), "Turn");
  Step(kFrame);
  EXPECT_NEAR(Yaw(*spine), 20.0f, 1e-3f);
  EXPECT_FLOAT_EQ(animator.GetCurrentNormalizedTime(), 0.25f);

  LogCapture log;
  animator.Play(Animator::StringToHash("Idle"));
  EXPECT_EQ(animator.GetCurrentStateName(), "Idle");
  // An unknown state is reported and the current one is left in place.
  animator.Play("Missing");
  EXPECT_EQ(animator.GetCurrentStateName(), "Idle");
  EXPECT_TRUE(
      log.Contains(LogLevel::Warning,
                   "Skater (Animator): state 'Missing' does not exist in controller 'Controller'"));
}

TEST_F(AnimatorTest, ADisabledAnimatorHoldsItsPose) {
  AnimatorController& controller = NewController();
  controller.AddState("Turn", &SweepYaw("Turn", "Hips/Spine", 0.0f, 80.0f));
  Animator& animator = AddAnimator(controller);
  // Two frames turn the spine 2 x 0.125 x 80 = 20 degrees.
  Run(2, kFrame);
  const float held = Yaw(*spine);
  animator.SetEnabled(false);
  Run(3, kFrame);
  EXPECT_FLOAT_EQ(Yaw(*spine), held);
  animator.SetEnabled(true);
  // The disabled frames are not caught up: this is the third frame that counts, giving 30 degrees,
  // where all six would give 60.
  Step(kFrame);
  EXPECT_NEAR(Yaw(*spine), 30.0f, 1e-3f);
}

TEST_F(AnimatorTest, BindsBonesByPathAndWritesOnlyWhatItAnimates) {
  AnimatorController& controller = NewController();
  AnimationClip& clip = HoldYaw("Lean", "Hips/Spine", 30.0f);
  // The rig has no Tail, so this curve cannot bind, while the clip's other curves must still work.
  clip.AddRotationKey("Hips/Tail", 0.0f, YawRotation(10.0f));
  clip.AddScaleKey("", 0.0f, glm::vec3(2.0f));
  AnimationClip& other = HoldYaw("Other", "Hips/Spine/Arm_L", 45.0f);
  controller.AddState("Lean", &clip);
  controller.AddState("Other", &other);
  // Capture starts before the animator exists, so a warning given at any point of its binding is
  // caught.
  LogCapture log;
  Animator& animator = AddAnimator(controller);
  spine->SetLocalPosition({0.0f, 0.4f, 0.0f});
  Step(kFrame);
  EXPECT_FLOAT_EQ(Yaw(*spine), 30.0f);
  EXPECT_FLOAT_EQ(skater->transform()->localScale().x, 2.0f);
  EXPECT_FLOAT_EQ(spine->localPosition().y, 0.4f) << "position is not animated";
  // Binding again meets the same missing bone, yet the log must still hold a single warning. It
  // also happens while the spine is posed at 30, and the spine must later return to 0, so the pose
  // being played must not be taken for the one it stood in.
  animator.Rebind();
  Step(kFrame);
  EXPECT_EQ(log.Texts(LogLevel::Warning),
            std::vector<std::string>{"Skater (Animator): clip 'Lean' animates 'Hips/Tail', which "
                                     "is not below this object; that curve is ignored"});

  // In a state that leaves a bone alone, it goes back to where it stood when bound.
  arm->SetLocalRotation(YawRotation(5.0f));
  animator.Play("Other");
  Step(kFrame);
  EXPECT_FLOAT_EQ(Yaw(*spine), 0.0f);
  EXPECT_FLOAT_EQ(skater->transform()->localScale().x, 1.0f);
  EXPECT_FLOAT_EQ(Yaw(*arm), 45.0f);
}

}  // namespace
}  // namespace engine
