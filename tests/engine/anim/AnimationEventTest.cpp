/*
 * Checks which animation events reach the receivers on the animated object, how often and in what
 * order. The fixture puts a recording receiver on the skater; a test then plays a clip with
 * events, steps time by hand and compares the recorded list. The cases cover looping, one-shot and
 * blended playback, frozen time, and handlers that throw, switch state or destroy the object.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/anim/AnimationEventReceiver.h"
#include "engine/anim/support/AnimFixture.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {
namespace {

using Mode = AnimatorConditionMode;

// A game-side receiver: takes "ExecuteAnimEvent" and "Step", ignores the rest.
class AnimEvents : public Component, public AnimationEventReceiver {
 public:
  // Records the event before calling onEvent, so it is still in the list when the handler throws
  // or destroys this component.
  bool OnAnimationEvent(std::string_view function, int argument) override {
    if (function != "ExecuteAnimEvent" && function != "Step") return false;
    heard.push_back(std::string(function) + ":" + std::to_string(argument));
    if (onEvent) onEvent(argument);
    return true;
  }
  std::vector<std::string> heard;
  // Optional hook for misbehaving during delivery; while it is empty the receiver only records.
  std::function<void(int)> onEvent;
};

class AnimationEventTest : public AnimFixture {
 protected:
  AnimationEventTest() { receiver = skater->AddComponent<AnimEvents>(); }

  // One state playing a clip with events "Step:1" at 0.1, "ExecuteAnimEvent:2" at 0.5 and
  // "Step:3" at 0.9 of its length.
  Animator& PlayEventClip(float length, bool loop) {
    // The yaw is constant because only the events matter here. They are added out of time order,
    // so the expected order cannot come from insertion.
    AnimationClip& clip = HoldYaw("Skate", "Hips", 0.0f, length);
    clip.AddEvent(0.9f * length, "Step", 3);
    clip.AddEvent(0.1f * length, "Step", 1);
    clip.AddEvent(0.5f * length, "ExecuteAnimEvent", 2);
    AnimatorController& controller = NewController();
    controller.AddState("Skate", &clip, 1.0f, loop);
    // Each call adds another animator to the same skater, so a caller that loops has to destroy
    // the previous one.
    return AddAnimator(controller);
  }

  AnimEvents* receiver = nullptr;
};

std::vector<std::string> Repeat(const std::vector<std::string>& pass, int times) {
  std::vector<std::string> all;
  for (int i = 0; i < times; ++i)
    all.insert(all.end(), pass.begin(), pass.end());
  return all;
}

struct StepCase {
  float clipLength;
  float frame;
  int frames;
  int passes;  // whole passes over the clip in frames × frame
};

TEST_F(AnimationEventTest, LoopingClipFiresEachEventOncePerPassInOrder) {
  const std::vector<std::string> pass = {"Step:1", "ExecuteAnimEvent:2", "Step:3"};
  // The steps add up to whole passes: 5 × 0.3 s is 1.5 s, or six passes of a 0.25 s clip. The
  // outer events lie a tenth of the length away from the loop point, so rounding in the summed
  // time can neither drop the last one nor let an extra one in.
  const StepCase cases[] = {
      {1.0f, 1.0f / 60.0f, 180, 3},  // small steps
      {1.0f, 0.3f, 10, 3},           // several events in one step
      {0.25f, 0.3f, 5, 6},           // steps longer than the whole clip
      {0.1f, 0.25f, 4, 10},          // two and a half passes in every step
  };
  for (const StepCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "clip " << c.clipLength << " frame " << c.frame);
    receiver->heard.clear();
    Animator& animator = PlayEventClip(c.clipLength, true);
    Run(c.frames, c.frame);
    EXPECT_EQ(receiver->heard, Repeat(pass, c.passes));
    // Destroyed at once, or this animator would go on firing into the shared receiver during the
    // next case.
    DestroyImmediate(&animator);
  }
}

TEST_F(AnimationEventTest, OneShotClipFiresItsEventsOnceIncludingTheEnd) {
  AnimationClip& clip = HoldYaw("Land", "Hips", 0.0f, 0.5f);
  // Events at the very start and the very end test both edges of the played range, where one could
  // easily be skipped or fired twice.
  clip.AddEvent(0.0f, "Step", 0);
  clip.AddEvent(0.5f, "ExecuteAnimEvent", 9);
  AnimatorController& controller = NewController();
  controller.AddState("Land", &clip, 1.0f, false);
  Animator& animator = AddAnimator(controller);
  // Four steps of 0.125 s reach 0.5 s; the other four must add nothing.
  Run(8, 0.125f);  // lands exactly on the end, then stays there
  EXPECT_EQ(receiver->heard, (std::vector<std::string>{"Step:0", "ExecuteAnimEvent:9"}));

  receiver->heard.clear();
  // Playing the state that is already current restarts it, which is why Step:0 is heard again.
  animator.Play("Land");
  Step(0.3f);
  Step(0.3f);  // over the end in one step
  Step(0.3f);
  EXPECT_EQ(receiver->heard, (std::vector<std::string>{"Step:0", "ExecuteAnimEvent:9"}));
}

TEST_F(AnimationEventTest, FrozenTimeFiresNothing) {
  PlayEventClip(1.0f, true);
  // Stops at 0.05 s, short of the first event at 0.1 s.
  Step(0.05f);
  receiver->heard.clear();
  Time::SetTimeScale(0.0f);
  // Ten seconds of frames at scale zero. If any of that time were saved up, the step after thawing
  // would fire more than the one event between 0.05 and 0.15 s.
  Run(100, 0.1f);
  EXPECT_TRUE(receiver->heard.empty());
  Time::SetTimeScale(1.0f);
  Step(0.1f);
  EXPECT_EQ(receiver->heard, std::vector<std::string>{"Step:1"});
}

TEST_F(AnimationEventTest, EventsReachEveryReceiverAndFailuresStayWithTheirReceiver) {
  auto* second = skater->AddComponent<AnimEvents>();
  auto* disabled = skater->AddComponent<AnimEvents>();
  disabled->SetEnabled(false);
  // Only the first receiver throws, and only for argument 2, so the second one shows whether
  // delivery carries on past the failure.
  receiver->onEvent = [](int argument) {
    if (argument == 2) throw std::runtime_error("boom");
  };
  AnimationClip& clip = HoldYaw("Skate", "Hips", 0.0f);
  clip.AddEvent(0.2f, "ExecuteAnimEvent", 1);
  clip.AddEvent(0.4f, "ExecuteAnimEvent", 2);
  clip.AddEvent(0.6f, "Unheard", 0);
  clip.AddEvent(0.8f, "ExecuteAnimEvent", 3);
  AnimatorController& controller = NewController();
  controller.AddState("Skate", &clip);
  LogCapture log;
  AddAnimator(controller);
  Run(20, 0.1f);  // two passes

  const std::vector<std::string> pass = {"ExecuteAnimEvent:1", "ExecuteAnimEvent:2",
                                         "ExecuteAnimEvent:3"};
  EXPECT_EQ(receiver->heard, Repeat(pass, 2));
  EXPECT_EQ(second->heard, Repeat(pass, 2));
  EXPECT_TRUE(disabled->heard.empty());
  // The failure is logged in both passes, whereas the missing receiver for 'Unheard' is reported
  // once although that event also comes round twice.
  EXPECT_EQ(log.Texts(LogLevel::Error),
            Repeat({"Skater (AnimEvents): animation event failed: ExecuteAnimEvent(2): boom"}, 2));
  EXPECT_EQ(log.Texts(LogLevel::Warning),
            std::vector<std::string>{
                "Skater (Animator): animation event 'Unheard' of clip 'Skate' has no receiver"});
}

TEST_F(AnimationEventTest, AHandlerThatMovesTheAnimatorOnEndsThatPass) {
  Animator& animator = PlayEventClip(0.5f, true);
  // The state is added while an animator already uses this controller, and Play must still find
  // it.
  animator.Controller()->AddState("Other", &HoldYaw("Other", "Hips", 10.0f));
  receiver->onEvent = [&](int argument) {
    if (argument == 2) animator.Play("Other");
  };
  // With a 0.5 s clip the events lie at 0.05, 0.25 and 0.45 s. This step passes the first, and the
  // next would pass the other two if the handler did not leave the state at the second.
  Step(0.2f);
  Step(0.3f);  // over both of the pass's later events
  EXPECT_EQ(receiver->heard, (std::vector<std::string>{"Step:1", "ExecuteAnimEvent:2"}));
  EXPECT_EQ(animator.GetCurrentStateName(), "Other");
  EXPECT_FLOAT_EQ(Yaw(*hips), 10.0f);

  // One that destroys the animated object ends the frame's work on it quietly.
  animator.Play("Skate");
  // The skater takes its animator, receiver and bones with it, so after the next step only the
  // scene may be used, not receiver, animator or hips.
  receiver->onEvent = [&](int) { DestroyImmediate(skater); };
  LogCapture log;
  Step(0.2f);
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
  EXPECT_EQ(scene.Find("Skater"), nullptr);
  // A further frame shows that nothing still tries to update the destroyed animator.
  Step(0.2f);
}

TEST_F(AnimationEventTest, BlendFiresTheEventsOfTheClipThatDominates) {
  AnimationClip& upright = HoldYaw("Upright", "Hips", 0.0f);
  upright.AddEvent(0.5f, "Step", 1);
  AnimationClip& low = HoldYaw("Low", "Hips", 0.0f);
  low.AddEvent(0.5f, "Step", 2);
  AnimatorController& controller = NewController();
  controller.AddParameter("RunLowBlend", AnimatorParameterType::Float);
  controller.AddBlendState("Skate", "RunLowBlend", {{&upright, 0.0f}, {&low, 1.0f}});
  Animator& animator = AddAnimator(controller);
  // A value of 0.4 lies nearer to upright's threshold, so only its event fires although the low
  // clip also has weight. At 0.6 it is the other way round. Each run of 4 × 0.25 s is one pass
  // over the events at 0.5 s.
  animator.SetFloat("RunLowBlend", 0.4f);
  Run(4, 0.25f);
  animator.SetFloat("RunLowBlend", 0.6f);
  Run(4, 0.25f);
  EXPECT_EQ(receiver->heard, (std::vector<std::string>{"Step:1", "Step:2"}));
}

}  // namespace
}  // namespace engine
