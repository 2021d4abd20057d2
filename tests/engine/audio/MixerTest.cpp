#include "engine/audio/Mixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <thread>
#include <vector>

#include "engine/audio/SpscQueue.h"

namespace engine {
namespace {

constexpr int kRate = 48000;
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
const float kCentre = std::sqrt(0.5f);

std::vector<float> Sine(float hz, int frames) {
  std::vector<float> samples(static_cast<size_t>(frames));
  for (int i = 0; i < frames; ++i)
    samples[static_cast<size_t>(i)] = std::sin(kTwoPi * hz * static_cast<float>(i) / kRate);
  return samples;
}

SoundSamples Of(const std::vector<float>& samples) {
  return {samples.data(), static_cast<uint32_t>(samples.size())};
}

VoiceSettings Settings(float gain, float pan, float pitch = 1.0f, bool loop = false,
                       AudioBus bus = AudioBus::Effects) {
  VoiceSettings settings;
  settings.gain = gain;
  settings.pan = pan;
  settings.pitch = pitch;
  settings.loop = loop;
  settings.bus = bus;
  return settings;
}

// Interleaved stereo of `frames` frames, mixed in device-sized blocks.
std::vector<float> Mix(Mixer& mixer, int frames, int block = 512) {
  std::vector<float> out(2 * static_cast<size_t>(frames));
  for (int done = 0; done < frames; done += block)
    mixer.Mix(out.data() + 2 * done, std::min(block, frames - done));
  return out;
}

struct PitchCase {
  const char* name;
  float voicePitch;
  float busPitch;
  float expectedHz;
};

class MixerPitch : public testing::TestWithParam<PitchCase> {};

// A 440 Hz sine played at a pitch must come out as the reference sine of the scaled frequency,
// centred at the equal-power level; interpolation error stays far below audibility.
TEST_P(MixerPitch, VoiceFollowsTheReferenceSine) {
  const PitchCase& c = GetParam();
  const std::vector<float> sound = Sine(440.0f, kRate);
  Mixer mixer(kRate);
  mixer.SetBusPitch(AudioBus::Effects, c.busPitch);
  mixer.Play(Of(sound), Settings(1.0f, 0.0f, c.voicePitch));
  const int frames = kRate / 10;
  const std::vector<float> out = Mix(mixer, frames);
  float worst = 0.0f;
  for (int i = 0; i < frames; ++i) {
    const float expected =
        kCentre * std::sin(kTwoPi * c.expectedHz * static_cast<float>(i) / kRate);
    worst =
        std::max({worst, std::fabs(out[2 * i] - expected), std::fabs(out[2 * i + 1] - expected)});
  }
  EXPECT_LT(worst, 2e-3f);
}

INSTANTIATE_TEST_SUITE_P(Pitches, MixerPitch,
                         testing::Values(PitchCase{"Unchanged", 1.0f, 1.0f, 440.0f},
                                         PitchCase{"FifthUp", 1.5f, 1.0f, 660.0f},
                                         PitchCase{"OctaveDown", 0.5f, 1.0f, 220.0f},
                                         PitchCase{"SlowMotionBus", 1.0f, 0.75f, 330.0f},
                                         PitchCase{"VoiceAndBus", 2.0f, 0.5f, 440.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Mixer, EqualPowerPanKeepsLoudnessAndReachesEachSide) {
  for (float pan = -1.0f; pan <= 1.0f; pan += 0.125f) {
    const PanGains gains = EqualPowerPan(pan);
    EXPECT_NEAR(gains.left * gains.left + gains.right * gains.right, 1.0f, 1e-5f) << pan;
  }
  EXPECT_NEAR(EqualPowerPan(-1.0f).right, 0.0f, 1e-6f);
  EXPECT_NEAR(EqualPowerPan(1.0f).left, 0.0f, 1e-6f);
  EXPECT_NEAR(EqualPowerPan(0.0f).left, kCentre, 1e-6f);
  // Beyond the sides is the side, not a phase flip.
  EXPECT_NEAR(EqualPowerPan(-3.0f).left, 1.0f, 1e-6f);
}

double Rms(const std::vector<float>& samples, size_t from = 0) {
  double sum = 0.0;
  for (size_t i = from; i < samples.size(); ++i)
    sum += static_cast<double>(samples[i]) * samples[i];
  return std::sqrt(sum / static_cast<double>(samples.size() - from));
}

// A wide voice: its middle (left plus right) is the mono sound itself, so nothing of it is lost
// on a single speaker; the difference is the added side, which the high-pass keeps out of the
// bass; at no width the two channels are one.
TEST(Mixer, AWideVoiceAddsASideThatCancelsInTheMiddleAndSparesTheBass) {
  const int frames = kRate / 2;
  const size_t settled = static_cast<size_t>(kRate / 10);  // past the delays and the filter
  struct Case {
    float hz;
    float width;
    double sideLow;  // side RMS over the sound's RMS
    double sideHigh;
  };
  for (const Case& c : {Case{2000.0f, 0.0f, 0.0, 1e-6}, Case{2000.0f, 1.0f, 0.3, 2.1},
                        Case{2000.0f, 0.5f, 0.15, 1.1}, Case{40.0f, 1.0f, 0.0, 0.08}}) {
    SCOPED_TRACE(std::to_string(c.hz) + " Hz at width " + std::to_string(c.width));
    const std::vector<float> sound = Sine(c.hz, frames);
    Mixer mixer(kRate);
    // Quiet enough that a full side does not reach the output's clamp.
    VoiceSettings settings = Settings(0.25f, 0.0f);
    settings.width = c.width;
    mixer.Play(Of(sound), settings);
    const std::vector<float> out = Mix(mixer, frames);
    std::vector<float> mid(static_cast<size_t>(frames));
    std::vector<float> side(static_cast<size_t>(frames));
    float worst = 0.0f;
    for (size_t i = 0; i < mid.size(); ++i) {
      mid[i] = 0.5f * (out[2 * i] + out[2 * i + 1]);
      side[i] = 0.5f * (out[2 * i] - out[2 * i + 1]);
      worst = std::max(worst, std::fabs(mid[i] - 0.25f * kCentre * sound[i]));
    }
    EXPECT_LT(worst, 1e-5f) << "the middle is the sound as it was";
    const double ratio = Rms(side, settled) / (0.25 * kCentre * Rms(sound, settled));
    EXPECT_GE(ratio, c.sideLow);
    EXPECT_LE(ratio, c.sideHigh);
  }
}

struct LevelCase {
  const char* name;
  float gain;
  float pan;
  AudioBus bus;
  float master;
  float effects;
  float music;
  float left;
  float right;
};

class MixerLevels : public testing::TestWithParam<LevelCase> {};

// A constant sound shows the whole gain chain: voice gain, pan law, its bus, the master.
TEST_P(MixerLevels, GainsMultiplyAlongTheChain) {
  const LevelCase& c = GetParam();
  const std::vector<float> one(4096, 1.0f);
  Mixer mixer(kRate);
  mixer.SetMasterGain(c.master);
  mixer.SetBusGain(AudioBus::Effects, c.effects);
  mixer.SetBusGain(AudioBus::Music, c.music);
  mixer.Play(Of(one), Settings(c.gain, c.pan, 1.0f, true, c.bus));
  const std::vector<float> out = Mix(mixer, 2048);
  // Past the ramps that bus and master changes glide through.
  EXPECT_NEAR(out[2 * 2000], c.left, 1e-4f);
  EXPECT_NEAR(out[2 * 2000 + 1], c.right, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    Levels, MixerLevels,
    testing::Values(
        LevelCase{"Centre", 1.0f, 0.0f, AudioBus::Effects, 1.0f, 1.0f, 1.0f, kCentre, kCentre},
        LevelCase{"HalfGainLeft", 0.5f, -1.0f, AudioBus::Effects, 1.0f, 1.0f, 1.0f, 0.5f, 0.0f},
        LevelCase{"Right", 1.0f, 1.0f, AudioBus::Effects, 1.0f, 1.0f, 1.0f, 0.0f, 1.0f},
        LevelCase{"ThreeQuartersRight", 1.0f, 0.5f, AudioBus::Effects, 1.0f, 1.0f, 1.0f,
                  std::cos(3.0f * std::numbers::pi_v<float> / 8.0f),
                  std::sin(3.0f * std::numbers::pi_v<float> / 8.0f)},
        LevelCase{"EffectsBusAndMaster", 1.0f, -1.0f, AudioBus::Effects, 0.5f, 0.5f, 0.0f, 0.25f,
                  0.0f},
        LevelCase{"MusicIgnoresEffectsBus", 1.0f, -1.0f, AudioBus::Music, 1.0f, 0.0f, 0.8f, 0.8f,
                  0.0f},
        // Too loud clips at full scale instead of wrapping.
        LevelCase{"Clipped", 4.0f, 1.0f, AudioBus::Effects, 1.0f, 1.0f, 1.0f, 0.0f, 1.0f}),
    [](const auto& info) { return std::string(info.param.name); });

struct StopCase {
  const char* name;
  std::vector<float> sound;
  float largestStepOfTheSound;
};

class MixerStop : public testing::TestWithParam<StopCase> {};

// Stopping in the middle of a sound (and of a device block) fades it out: no sample jumps by
// more than the sound itself does plus one ramp step, and then the voice is free.
TEST_P(MixerStop, StoppingMidBufferDoesNotClick) {
  const StopCase& c = GetParam();
  Mixer mixer(kRate);
  const uint32_t voice = mixer.Play(Of(c.sound), Settings(1.0f, -1.0f, 1.0f, true));
  std::vector<float> out = Mix(mixer, 1000, 100);
  mixer.Stop(voice);
  const std::vector<float> after = Mix(mixer, 1000, 100);
  out.insert(out.end(), after.begin(), after.end());
  const float rampStep = 1.0f / (Mixer::kRampSeconds * kRate);
  float largest = 0.0f;
  for (size_t i = 2; i < out.size(); i += 2)
    largest = std::max(largest, std::fabs(out[i] - out[i - 2]));
  EXPECT_LE(largest, c.largestStepOfTheSound + rampStep + 1e-4f);
  EXPECT_FALSE(mixer.IsPlaying(voice));
  EXPECT_EQ(out.back(), 0.0f);
  EXPECT_EQ(mixer.ActiveVoices(), 0);
}

INSTANTIATE_TEST_SUITE_P(Sounds, MixerStop,
                         testing::Values(StopCase{"Constant", std::vector<float>(4096, 1.0f), 0.0f},
                                         StopCase{"Sine", Sine(440.0f, kRate),
                                                  kTwoPi * 440.0f / kRate}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Mixer, GainChangesGlideInsteadOfStepping) {
  const std::vector<float> one(4096, 1.0f);
  Mixer mixer(kRate);
  const uint32_t voice = mixer.Play(Of(one), Settings(1.0f, -1.0f, 1.0f, true));
  Mix(mixer, 64);
  mixer.SetGain(voice, 0.0f);
  const std::vector<float> out = Mix(mixer, 64);
  EXPECT_GT(out[0], 0.9f);
  EXPECT_LT(out[2 * 63], out[0]);
  EXPECT_GT(out[2 * 63], 0.0f);
}

TEST(Mixer, AOneShotEndsAndALoopWraps) {
  const std::vector<float> shortSound(100, 0.5f);
  Mixer mixer(kRate);
  const uint32_t once = mixer.Play(Of(shortSound), Settings(1.0f, -1.0f));
  const uint32_t looped = mixer.Play(Of(shortSound), Settings(1.0f, 1.0f, 1.0f, true));
  const std::vector<float> out = Mix(mixer, 1000);
  EXPECT_FALSE(mixer.IsPlaying(once));
  EXPECT_TRUE(mixer.IsPlaying(looped));
  EXPECT_NEAR(out[2 * 150], 0.0f, 1e-6f);
  EXPECT_NEAR(out[2 * 999 + 1], 0.5f, 1e-6f);
}

// A sound gone wrong (NaN, infinities, a runaway filter) must not take the others with it:
// the mix is what the healthy voices alone would give, on both buses.
TEST(Mixer, ASampleThatIsNoNumberSilencesItsVoiceAlone) {
  const std::vector<float> tone = Sine(440.0f, 4096);
  std::vector<float> broken(4096, std::numeric_limits<float>::quiet_NaN());
  broken[10] = std::numeric_limits<float>::infinity();
  broken[20] = -3e38f;
  const auto play = [&](Mixer& mixer, bool withBroken) {
    if (withBroken) mixer.Play(Of(broken), Settings(1.0f, 0.0f));
    mixer.Play(Of(tone), Settings(0.5f, -0.5f));
    mixer.Play(Of(tone), Settings(0.5f, 0.5f, 1.0f, true, AudioBus::Music));
    if (withBroken) mixer.Play(Of(broken), Settings(1.0f, 0.0f, 1.0f, true, AudioBus::Music));
  };
  Mixer healthy(kRate);
  play(healthy, false);
  Mixer mixed(kRate);
  play(mixed, true);
  const std::vector<float> expected = Mix(healthy, 2048);
  const std::vector<float> got = Mix(mixed, 2048);
  for (size_t i = 0; i < got.size(); ++i)
    ASSERT_FLOAT_EQ(got[i], expected[i]) << "sample " << i;
}

// A frame's worth of events can be large (a gem run, a burst of taps); none may be lost or
// reordered, and with every voice busy the oldest one-shots make way for the newest while the
// music loop plays on.
TEST(Mixer, ABurstOfAThousandPlaysLosesNothing) {
  const std::vector<float> sound(kRate, 0.1f);
  Mixer mixer(kRate);
  const uint32_t music = mixer.Play(Of(sound), Settings(1.0f, 0.0f, 1.0f, true, AudioBus::Music));
  std::vector<uint32_t> voices;
  for (int i = 0; i < 1000; ++i)
    voices.push_back(mixer.Play(Of(sound), Settings(1.0f, 0.0f)));
  EXPECT_EQ(mixer.Dropped(), 0u);
  EXPECT_EQ(std::count(voices.begin(), voices.end(), 0u), 0);
  Mix(mixer, 256);
  EXPECT_EQ(mixer.ActiveVoices(), Mixer::kMaxVoices);
  EXPECT_TRUE(mixer.IsPlaying(music));
  for (size_t i = 0; i < voices.size(); ++i)
    EXPECT_EQ(mixer.IsPlaying(voices[i]), i >= voices.size() - (Mixer::kMaxVoices - 1)) << i;
}

struct StealCase {
  const char* name;
  bool loops;  // every busy voice a loop, so a loop makes way
  int steals;  // new sounds at once, with every voice busy
};

class MixerSteal : public testing::TestWithParam<StealCase> {};

// A voice that makes way for a new sound fades out over the mixer's short ramp instead of
// stopping dead: no sample jumps by more than the fade's step of every voice leaving at once,
// and a few milliseconds later they are gone while the new sounds play.
TEST_P(MixerSteal, AStolenVoiceFadesInsteadOfClicking) {
  const StealCase& c = GetParam();
  constexpr float kLevel = 0.02f;  // 48 of them stay clear of full scale
  const std::vector<float> busy(kRate, kLevel);
  const std::vector<float> quiet(kRate, 0.0f);  // a new sound adds no jump of its own
  Mixer mixer(kRate);
  std::vector<uint32_t> old;
  for (int i = 0; i < Mixer::kMaxVoices; ++i)
    old.push_back(mixer.Play(Of(busy), Settings(1.0f, 0.0f, 1.0f, c.loops)));
  std::vector<float> out = Mix(mixer, 512);
  std::vector<uint32_t> fresh;
  for (int i = 0; i < c.steals; ++i)
    fresh.push_back(mixer.Play(Of(quiet), Settings(1.0f, 0.0f)));
  const std::vector<float> after = Mix(mixer, 1024, 128);
  out.insert(out.end(), after.begin(), after.end());

  const float voiceLevel = kLevel * kCentre;
  const float fadeStep = static_cast<float>(c.steals) * voiceLevel / (Mixer::kRampSeconds * kRate);
  float largest = 0.0f;
  for (size_t i = 2; i < out.size(); i += 2)
    largest = std::max(largest, std::fabs(out[i] - out[i - 2]));
  EXPECT_LE(largest, fadeStep * 1.05f + 1e-6f);
  EXPECT_NEAR(out.back(), static_cast<float>(Mixer::kMaxVoices - c.steals) * voiceLevel, 1e-4f)
      << "the stolen voices are gone";
  for (size_t i = 0; i < old.size(); ++i)
    EXPECT_EQ(mixer.IsPlaying(old[i]), i >= static_cast<size_t>(c.steals)) << i;
  for (uint32_t voice : fresh)
    EXPECT_TRUE(mixer.IsPlaying(voice));
  EXPECT_EQ(mixer.ActiveVoices(), Mixer::kMaxVoices);
}

INSTANTIATE_TEST_SUITE_P(Steals, MixerSteal,
                         testing::Values(StealCase{"OneShot", false, 1}, StealCase{"Loop", true, 1},
                                         StealCase{"BurstOfTwelve", false, 12}),
                         [](const auto& info) { return std::string(info.param.name); });

// A full queue refuses and counts, and never blocks the game; draining makes room again.
TEST(Mixer, AFullQueueDropsAndRecovers) {
  const std::vector<float> sound(16, 0.1f);
  Mixer mixer(kRate, 15);
  int accepted = 0;
  for (int i = 0; i < 20; ++i)
    accepted += mixer.Play(Of(sound), Settings(1.0f, 0.0f)) != 0 ? 1 : 0;
  EXPECT_EQ(accepted, 15);
  EXPECT_EQ(mixer.Dropped(), 5u);
  Mix(mixer, 16);
  EXPECT_NE(mixer.Play(Of(sound), Settings(1.0f, 0.0f)), 0u);
}

// The queue between two real threads, wrapping many times round a small ring.
TEST(SpscQueue, AThousandEventsArriveInOrderAcrossThreads) {
  SpscQueue<int> queue(15);
  constexpr int kEvents = 1000;
  std::thread producer([&] {
    for (int i = 0; i < kEvents; ++i)
      while (!queue.TryPush(i))
        std::this_thread::yield();
  });
  std::vector<int> received;
  while (static_cast<int>(received.size()) < kEvents) {
    if (std::optional<int> value = queue.TryPop()) {
      received.push_back(*value);
    } else {
      std::this_thread::yield();
    }
  }
  producer.join();
  for (int i = 0; i < kEvents; ++i)
    ASSERT_EQ(received[static_cast<size_t>(i)], i);
  EXPECT_FALSE(queue.TryPop().has_value());
}

}  // namespace
}  // namespace engine
