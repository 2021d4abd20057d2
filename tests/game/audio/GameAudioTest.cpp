/*
 * Checks the game's sound by listening to it: a test publishes an event, pulls the mixed samples
 * out by hand and compares them with the named recipes synthesized on their own. The mixer moves
 * on only when drained, so a comparison must pull an effect to its end before the next event is
 * published. The ducking and ad cases compare loudness instead. The last three cases call
 * GameAudio's static functions directly and play nothing.
 */
#include "game/audio/GameAudio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/SoundBank.h"
#include "engine/audio/Synth.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/serial/Resources.h"
#include "engine/ui/Button.h"
#include "game/core/GameEvents.h"
#include "game/testkit/GameTestKit.h"
#include "kits/ads/AdPresenter.h"
#include "kits/core/KitHost.h"

namespace {

// The game's sound over the shipped bank, with a mixer the test drains itself and the music
// stopped, so that what comes out is the effect alone.
class GameAudioTest : public ::testing::Test {
 protected:
  GameAudioTest() {
    engine::Resources::SetContentRoot(AXEL_ASSETS_DIR);
    engine::AudioOptions options;
    options.output = engine::AudioOutput::Pulled;
    audio = &engine::AudioSystem::Install(world.engine, options);
    GameEvents::Init();
    world.engine.ActiveScene()->CreateGameObject("Audio")->AddComponent<GameAudio>();
    world.engine.Frame();  // the bank is read and GameAudio subscribes
    audio->WaitUntilReady();
    engine::Audio::PlayMusic("");
    // Throws away one second at 48000 frames per second, so that whatever was still sounding from
    // the start does not reach the first comparison.
    Drain(48000);
  }
  // The body runs before the members are destroyed, so the static Audio entry point lets go of the
  // system while the engine it was installed on still exists.
  ~GameAudioTest() override { engine::Audio::SetSystem(nullptr); }

  // Advances the mixer by this many frames and returns them interleaved, two floats to a frame:
  // the left sample of frame i is at 2 * i.
  std::vector<float> Drain(int frames) {
    std::vector<float> out(2 * static_cast<size_t>(frames));
    audio->GetMixer().Mix(out.data(), frames);
    return out;
  }

  // How far the next output strays from the named recipes played together, heard alone at the
  // centre.
  float DistanceFrom(const std::vector<std::string>& sounds) {
    const engine::Ref<engine::SoundBank> bank =
        engine::Resources::Load<engine::SoundBank>("Audio/SoundBank");
    std::vector<float> expected;
    for (const std::string& sound : sounds) {
      const engine::SoundRecipe* recipe = bank->FindSound(sound);
      // Infinity fails the callers' upper bound, so a name missing from the bank shows as a failed
      // check and not as a crash.
      if (recipe == nullptr) return INFINITY;
      const std::vector<float> one = engine::Synthesize(*recipe, 48000);
      // Grows to the longest recipe and never shrinks; the zeros added let a shorter sound end
      // early without disturbing the sum.
      expected.resize(std::max(expected.size(), one.size()), 0.0f);
      for (size_t i = 0; i < one.size(); ++i)
        expected[i] += one[i];
    }
    // Drains exactly the length of the longest recipe, which also uses the effect up before the
    // next case of a loop.
    const std::vector<float> out = Drain(static_cast<int>(expected.size()));
    float worst = 0.0f;
    // Only the left channel is compared. At the centre each ear gets sqrt(0.5) of the signal, so a
    // recipe sample of 0.5 is expected as about 0.354.
    for (size_t i = 0; i < expected.size(); ++i)
      worst = std::max(worst, std::fabs(out[2 * i] - std::sqrt(0.5f) * expected[i]));
    return worst;
  }
  float DistanceFrom(const std::string& sound) { return DistanceFrom(std::vector{sound}); }

  gametest::GameWorld world;
  engine::AudioSystem* audio = nullptr;
};

TEST_F(GameAudioTest, EachReactionPlaysItsOwnSound) {
  const std::vector<std::string> sounds = {"GradePerfect", "GradeGood", "GradeAverage", "Fall"};
  // The index is the reaction's number, so the order of the list is the mapping: 0 is GradePerfect
  // and 3 is Fall.
  for (size_t index = 0; index < sounds.size(); ++index) {
    GameEvents::Publish(GameEvents::ShowReaction{static_cast<int>(index)});
    EXPECT_LT(DistanceFrom(sounds[index]), 1e-3f) << sounds[index];
  }
}

TEST_F(GameAudioTest, MomentsOfTheLevelSound) {
  // Lambdas without captures convert to plain function pointers, which lets every row publish a
  // different event type. A row with two sounds expects their sum.
  const struct {
    void (*publish)();
    std::vector<std::string> sounds;
  } cases[] = {
      {[] { GameEvents::Publish(GameEvents::OnFinalJump{}); }, {"FinalJump"}},
      // No skater on the ice: the chime of the first pad.
      {[] { GameEvents::Publish(GameEvents::ActivitySatisfied{}); }, {"Landing", "PadChime"}},
      {[] { GameEvents::Publish(GameEvents::EndSpinTap{}); }, {"EndSpinTap"}},
      {[] { GameEvents::Publish(GameEvents::NewUnlock{true}); }, {"UnlockFanfare"}},
      {[] { GameEvents::Publish(GameEvents::GemPickedUp{1}); }, {"Gem"}},
      {[] { GameEvents::Publish(GameEvents::MelonsSplashed{}); }, {"MelonSplash"}},
      {[] { GameEvents::Publish(GameEvents::PartnerThrown{}); }, {"Throw"}},
      {[] { GameEvents::Publish(GameEvents::FinishLineReached{}); }, {"FinishLine"}},
      {[] { GameEvents::Publish(GameEvents::CouplesStart{}); }, {"CouplesStart"}},
  };
  for (const auto& c : cases) {
    c.publish();
    EXPECT_LT(DistanceFrom(c.sounds), 1e-3f) << c.sounds.front();
  }
}

TEST_F(GameAudioTest, AButtonClickTaps) {
  // The button is made after GameAudio has started, so its tap cannot depend on the buttons
  // present at startup.
  auto* button =
      world.engine.ActiveScene()->CreateGameObject("Button")->AddComponent<engine::ui::Button>();
  button->Press();
  EXPECT_LT(DistanceFrom("ButtonTap"), 1e-3f);
}

// Root mean square over both channels: {0.6, 0.8} gives sqrt(0.5), about 0.707. The input must not
// be empty, since the sum is divided by its size.
float Rms(const std::vector<float>& samples) {
  double sum = 0.0;
  for (float sample : samples)
    sum += static_cast<double>(sample) * sample;
  return static_cast<float>(std::sqrt(sum / static_cast<double>(samples.size())));
}

// The unlock fanfare stands out over the music, which comes back once it has played.
TEST_F(GameAudioTest, MusicDucksUnderTheUnlockFanfare) {
  engine::Audio::PlayMusic(GameAudio::kMenuTune);
  world.engine.Frame();
  // With the effects muted, the fanfare adds nothing to the loudness and the measurements below
  // hear the music alone.
  engine::Audio::SetBusGain(engine::AudioBus::Effects, 0.0f);
  const float full = Rms(Drain(4 * 48000));
  ASSERT_GT(full, 0.01f);
  GameEvents::Publish(GameEvents::NewUnlock{true});
  EXPECT_LT(Rms(Drain(4 * 48000)), 0.5f * full);
  // Draining runs no engine frame, so it is this loop that carries game time past the duck, with a
  // tenth of a second to spare.
  for (int frame = 0; frame * gametest::kFrame < GameAudio::kDuckSeconds + 0.1f; ++frame)
    world.engine.Frame();
  // This window holds a later stretch of the tune than the first one, so the bound leaves room
  // below the full level.
  EXPECT_GT(Rms(Drain(4 * 48000)), 0.6f * full);
}

TEST_F(GameAudioTest, AnAdSilencesTheMusic) {
  engine::Audio::PlayMusic(GameAudio::kMenuTune);
  world.engine.Frame();
  ASSERT_GT(Rms(Drain(48000)), 0.01f);
  ASSERT_TRUE(
      kits::KitHost::Require().Ads().Present(kits::AdFormat::Interstitial, "test", 5.0, {}));
  world.engine.Frame();
  Drain(480);  // the bus glides down
  // Exactly zero, not merely quiet: a faint remainder of the music would fail here.
  EXPECT_EQ(Rms(Drain(48000)), 0.0f);
}

TEST(GameAudio, GemsClimbWithinAQuickRunAndStartOverAfterAPause) {
  // A gap of exactly kGemRunSeconds still continues the run, while 0.61 s starts again at 0. At
  // kGemRunSteps the step stays where it is.
  const struct {
    int last;
    double since;
    int next;
  } cases[] = {
      {-1, -1.0, 0},  // the first gem of a level
      {0, 0.1, 1},   {5, GameAudio::kGemRunSeconds, 6},
      {4, 0.61, 0},  {GameAudio::kGemRunSteps, 0.1, GameAudio::kGemRunSteps},
  };
  for (const auto& c : cases)
    EXPECT_EQ(GameAudio::NextGemStep(c.last, c.since), c.next) << c.last << " " << c.since;
}

// A sound sits where its source is drawn: across the screen from ear to ear (short of either
// one), in the middle for a point behind the camera or without a camera.
TEST(GameAudio, ASoundIsPannedByWhereItsSourceIsOnTheScreen) {
  gametest::GameWorld world;
  auto* camera =
      world.engine.ActiveScene()->CreateGameObject("Camera")->AddComponent<engine::Camera>();
  const glm::vec3 ahead = camera->transform()->position() + 10.0f * camera->transform()->Forward();
  const glm::vec3 right = camera->transform()->Right();
  // Half the width of the view 10 units ahead, taking the field of view as vertical: 60 degrees
  // and an aspect of 0.5 give 10 * 0.577 * 0.5, about 2.89.
  const float halfWidth =
      10.0f * std::tan(glm::radians(camera->FieldOfView()) / 2.0f) * camera->Aspect();
  const struct {
    glm::vec3 at;
    float pan;
  } cases[] = {
      {ahead, 0.0f},
      {ahead + 0.5f * halfWidth * right, 0.5f * GameAudio::kPanSpread},
      {ahead - halfWidth * right, -GameAudio::kPanSpread},
      {ahead + 3.0f * halfWidth * right, GameAudio::kPanSpread},  // off the screen: at its edge
      {camera->transform()->position() - 10.0f * camera->transform()->Forward() + right, 0.0f},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(GameAudio::PanAt(camera, c.at), c.pan, 1e-3f) << c.at.x << " " << c.at.z;
  EXPECT_EQ(GameAudio::PanAt(nullptr, ahead + right), 0.0f);
}

// Normal speed or faster keeps the pitch at 1, and slow motion lowers it no further than 0.5.
// Stopped time gives exactly 0, below that floor, so 0 is a result apart from the slow-motion
// range.
TEST(GameAudio, SlowMotionLowersThePitchAndPausedTimeLeavesIt) {
  EXPECT_EQ(GameAudio::PitchScaleFor(1.0f), 1.0f);
  EXPECT_EQ(GameAudio::PitchScaleFor(2.0f), 1.0f);
  EXPECT_LT(GameAudio::PitchScaleFor(0.3f), GameAudio::PitchScaleFor(0.6f));
  EXPECT_GE(GameAudio::PitchScaleFor(0.01f), 0.5f);
  EXPECT_EQ(GameAudio::PitchScaleFor(0.0f), 0.0f);
}

}  // namespace
