#include "engine/audio/AudioSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/SoundBank.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

SoundRecipe Tone(const char* name, float seconds, AudioBus bus = AudioBus::Effects) {
  SoundRecipe recipe;
  recipe.name = name;
  recipe.seconds = seconds;
  recipe.bus = bus;
  SynthLayer layer;
  layer.frequency = 440.0f;
  layer.attack = layer.decay = layer.release = 0.0f;
  recipe.layers = {layer};
  return recipe;
}

// A bank of an effect, a broken sound and a tune, synthesised before the test looks.
class AudioSystemTest : public testing::Test {
 protected:
  AudioSystemTest() : system_(Options()) {
    Audio::SetSystem(&system_);
    SoundBank bank;
    bank.sounds = {Tone("Beep", 1.0f), Tone("Broken", 0.0f), Tone("Note", 0.2f, AudioBus::Music)};
    TuneRecipe tune;
    tune.name = "Tune";
    tune.tracks = {TuneTrack{"Note", "A4 . . .", 1.0f, 0}};
    bank.tunes = {tune};
    system_.Load(bank);
    system_.WaitUntilReady();
  }
  ~AudioSystemTest() override {
    Audio::SetSystem(nullptr);
    for (AudioBus bus : {AudioBus::Effects, AudioBus::Music}) {
      Audio::SetBusGain(bus, 1.0f);
      Audio::SetBusMuted(bus, false);
    }
  }

  static AudioOptions Options() {
    AudioOptions options;
    options.output = AudioOutput::Pulled;
    return options;
  }
  // The loudest sample of the next `frames` frames.
  float Peak(int frames = 2048) {
    std::vector<float> out(2 * static_cast<size_t>(frames));
    system_.GetMixer().Mix(out.data(), frames);
    float peak = 0.0f;
    for (float sample : out)
      peak = std::max(peak, std::fabs(sample));
    return peak;
  }

  AudioSystem system_;
};

TEST_F(AudioSystemTest, SoundsPlayByNameAndUnknownOrBrokenOnesStaySilent) {
  EXPECT_FALSE(Audio::Play("Missing"));
  EXPECT_FALSE(Audio::Play("Broken"));
  EXPECT_EQ(Peak(), 0.0f);
  const SoundVoice beep = Audio::Play("Beep", {.gain = 0.5f, .pan = -1.0f, .pitch = 1.0f});
  ASSERT_TRUE(beep);
  EXPECT_NEAR(Peak(), 0.5f, 0.01f);
  Audio::Stop(beep);
  Peak();
  EXPECT_EQ(Peak(), 0.0f);
}

TEST_F(AudioSystemTest, MusicLoopsOnItsBusAndKeepsGoingWhenAskedAgain) {
  Audio::PlayMusic("Tune");
  system_.OnFrameEnd();
  EXPECT_GT(Peak(), 0.1f);
  EXPECT_EQ(system_.GetMixer().ActiveVoices(), 1);
  Audio::PlayMusic("Tune");
  system_.OnFrameEnd();
  EXPECT_EQ(system_.GetMixer().ActiveVoices(), 1);
  // The music bus silences the tune and leaves effects alone.
  Audio::SetBusGain(AudioBus::Music, 0.0f);
  Peak();
  EXPECT_EQ(Peak(), 0.0f);
  Audio::Play("Beep");
  EXPECT_GT(Peak(), 0.1f);
  Audio::PlayMusic("");
  system_.OnFrameEnd();
  Peak(48000);
  EXPECT_EQ(system_.GetMixer().ActiveVoices(), 0);
}

// The player's switch and the game's ducking both act on the bus; neither may undo the other,
// and a switch thrown before the sound card opens holds once it does.
TEST_F(AudioSystemTest, AMutedBusStaysSilentThroughGainChangesAndGetsItsGainBack) {
  Audio::SetBusMuted(AudioBus::Effects, true);
  Audio::SetBusGain(AudioBus::Effects, 0.5f);
  Peak();  // the bus eases to its new gain
  Audio::Play("Beep", {.gain = 1.0f, .pan = -1.0f, .pitch = 1.0f});
  EXPECT_EQ(Peak(), 0.0f);
  Audio::SetBusMuted(AudioBus::Effects, false);
  Peak();
  EXPECT_NEAR(Peak(), 0.5f, 0.01f);

  Audio::SetSystem(nullptr);
  Audio::SetBusMuted(AudioBus::Effects, true);
  EXPECT_TRUE(Audio::BusMuted(AudioBus::Effects));
  Audio::SetSystem(&system_);
  Peak();
  EXPECT_EQ(Peak(), 0.0f);
}

TEST(Audio, WithoutASystemEveryCallIsSilent) {
  ASSERT_EQ(Audio::System(), nullptr);
  const SoundVoice voice = Audio::Play("Beep");
  EXPECT_FALSE(voice);
  Audio::SetPitch(voice, 2.0f);
  Audio::Stop(voice);
  Audio::PlayMusic("Tune");
}

// Thousands of long sounds would take gigabytes: past the bank's budget the rest are left
// out, in one line, and those within it sound.
TEST(AudioBank, RecipesPastTheBudgetAreLeftOutInOneLine) {
  AudioOptions options;
  options.output = AudioOutput::Pulled;
  options.sampleRate = 8000;  // the budget is in seconds: a low rate keeps the test quick
  AudioSystem system(options);
  SoundBank bank;
  for (int i = 0; i < 3000; ++i)
    bank.sounds.push_back(Tone(("Long" + std::to_string(i)).c_str(), 10.0f));
  LogCapture log;
  system.Load(bank);
  system.WaitUntilReady();
  ASSERT_EQ(log.Count(LogLevel::Error), 1u);
  const std::string& line = log.Lines().front().message;
  EXPECT_NE(line.find("/sounds/60"), std::string::npos) << line;
  EXPECT_NE(line.find("2940 recipes"), std::string::npos) << line;
  EXPECT_TRUE(system.IsReady("Long59"));
  EXPECT_FALSE(system.IsReady("Long60"));
  EXPECT_FALSE(system.IsReady("Long2999"));
}

}  // namespace
}  // namespace engine
