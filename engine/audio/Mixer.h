#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "engine/audio/SpscQueue.h"

namespace engine {

// The two groups of voices the player may silence on their own; both feed the master.
enum class AudioBus : uint8_t { Effects, Music };

// Mono samples at the mixer's rate. The owner keeps them alive for as long as the mixer runs:
// the audio thread reads them without any reference counting.
struct SoundSamples {
  const float* data = nullptr;
  uint32_t frames = 0;
};

struct VoiceSettings {
  float gain = 1.0f;   // linear amplitude
  float pan = 0.0f;    // -1 left, 0 centre, +1 right
  float pitch = 1.0f;  // playback rate: 2 is an octave up
  // 0 mono; up to 1 adds a side signal made from the sound itself (see Mixer::kWidthDelays),
  // which spreads a mono tune across the stereo field while its centre stays where it was.
  float width = 0.0f;
  bool loop = false;
  AudioBus bus = AudioBus::Effects;
};

// Left and right gains of the equal-power pan law: the sum of their squares is always 1, so a
// sound keeps its loudness as it moves across.
struct PanGains {
  float left = 0.0f;
  float right = 0.0f;
};
PanGains EqualPowerPan(float pan);

// Mixes voices into interleaved stereo floats. The main thread calls Play and the setters; the
// audio thread calls Mix. They talk only through a lock-free queue, so Mix never locks or
// allocates, and a voice's changes apply in the order they were made.
class Mixer {
 public:
  static constexpr int kMaxVoices = 48;
  // Voices that made way for newer ones, still fading out; a burst of more steals than this
  // within one ramp cuts the quietest of them short.
  static constexpr int kFadingTails = 16;
  // Stops and parameter changes glide over this long instead of stepping, which would click.
  static constexpr float kRampSeconds = 0.005f;
  // A wide voice's side signal is the difference of two delayed reads of it: a pair of combs
  // whose notches fall at different pitches left and right, added to one side and taken from
  // the other, so neither channel leads and the image does not pull to one side.
  static constexpr float kWidthDelays[2] = {0.0071f, 0.0173f};
  // Below this the side signal is filtered out (12 dB an octave): bass spread across the
  // channels sounds hollow.
  static constexpr float kSideCutoffHz = 250.0f;

  explicit Mixer(int sampleRate, size_t queueCapacity = 4096);
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;

  int SampleRate() const { return sampleRate_; }

  // Main thread. Play answers the new voice's id, or 0 when the queue is full (the sound is
  // dropped, which is better than stalling a frame). With every voice busy, one fading out
  // makes way, else the oldest one-shot, and a loop only when every voice is one; the one that
  // makes way fades out over the ramp as a stopped one does.
  uint32_t Play(SoundSamples sound, const VoiceSettings& settings);
  bool SetGain(uint32_t voice, float gain);
  bool SetPan(uint32_t voice, float pan);
  bool SetPitch(uint32_t voice, float pitch);
  bool Stop(uint32_t voice);
  bool StopAll();
  bool SetMasterGain(float gain);
  bool SetBusGain(AudioBus bus, float gain);
  // Scales the pitch of every voice of the bus (slow motion).
  bool SetBusPitch(AudioBus bus, float pitch);
  // Commands the queue refused since the start.
  uint64_t Dropped() const { return dropped_.load(std::memory_order_relaxed); }

  // Audio thread: fills `frames` stereo frames (2 * frames floats).
  void Mix(float* out, int frames);
  // Audio thread (or after it stopped): voices sounding now, leaving out those that made way
  // and are fading out.
  int ActiveVoices() const;
  bool IsPlaying(uint32_t voice) const;

 private:
  enum class CommandKind : uint8_t {
    Play,
    Gain,
    Pan,
    Pitch,
    Stop,
    StopAll,
    MasterGain,
    BusGain,
    BusPitch
  };
  struct Command {
    CommandKind kind = CommandKind::Play;
    AudioBus bus = AudioBus::Effects;
    uint32_t voice = 0;
    float value = 0.0f;
    SoundSamples sound;
    VoiceSettings settings;
  };
  // A value that glides to its target one step per sample.
  struct Ramp {
    float value = 0.0f;
    float target = 0.0f;
    float step = 0.0f;
    void Set(float to, int rampFrames);
    void Jump(float to) { value = target = to, step = 0.0f; }
    float Next() {
      if (value == target) return value;
      value += step;
      if ((step > 0.0f && value >= target) || (step < 0.0f && value <= target)) value = target;
      return value;
    }
  };
  struct Voice {
    uint32_t id = 0;  // 0: free
    uint64_t started = 0;
    SoundSamples sound;
    double position = 0.0;
    float pitch = 1.0f;
    bool loop = false;
    bool stopping = false;
    AudioBus bus = AudioBus::Effects;
    Ramp left;
    Ramp right;
    float gain = 1.0f;
    float pan = 0.0f;
    float width = 0.0f;
    // The side signal's high-pass filter, two one-pole stages: each one's last input and output.
    std::array<float, 2> sideIn{};
    std::array<float, 2> sideOut{};
  };

  bool Send(const Command& command);
  bool Send(CommandKind kind, uint32_t voice = 0, float value = 0.0f,
            AudioBus bus = AudioBus::Effects);
  void Apply(const Command& command);
  Voice* Find(uint32_t id);
  const Voice* Find(uint32_t id) const;
  void Aim(Voice& voice);
  // Moves a voice that makes way into a tail, where it fades out.
  void Retire(Voice& voice);
  // Adds one voice into `out`; false once it has ended.
  bool MixVoice(Voice& voice, float* out, int frames, float busPitch);
  // The voice's sample `back` frames of its own before where it plays now; a loop wraps.
  static float SampleAt(const Voice& voice, double back);

  int sampleRate_;
  int rampFrames_;
  std::array<double, 2> widthFrames_{};
  float sideCoefficient_ = 0.0f;
  SpscQueue<Command> queue_;
  std::atomic<uint64_t> dropped_{0};
  uint32_t nextId_ = 1;  // main thread

  // Audio thread from here on.
  std::array<Voice, kMaxVoices> voices_{};
  std::array<Voice, kFadingTails> tails_{};
  uint64_t playCount_ = 0;
  Ramp master_;
  std::array<Ramp, 2> busGain_{};
  std::array<float, 2> busPitch_{1.0f, 1.0f};
};

}  // namespace engine
