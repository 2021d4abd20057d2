#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/Mixer.h"
#include "engine/audio/SoundBank.h"
#include "engine/audio/WavWriter.h"
#include "engine/core/Engine.h"

namespace engine {

class SoundBank;
class SdlAudioDevice;

enum class AudioOutput {
  Device,  // the machine's sound card through SDL's audio callback
  File,    // the mixer alone, pulled once a frame for the frame's time and written to a WAV
  Pulled,  // the mixer alone, pulled by its owner (tests, benchmarks)
};

struct AudioOptions {
  AudioOutput output = AudioOutput::Device;
  std::string file;  // AudioOutput::File
  int sampleRate = 48000;
  std::string bank = "Audio/SoundBank";  // below Resources
};

// Owns the mixer, what feeds it and where its output goes. The sound bank is read on the first
// frame and synthesised on a worker thread, so start-up does not wait for it; a recording
// waits instead, so that a run with a fixed frame time records the same sound every time.
class AudioSystem final : public EngineSystem {
 public:
  static constexpr int kOrder = SystemOrder::kRender + 50;
  // The tunes are synthesised in mono; they play this wide (Mixer's voice width) so the music
  // surrounds the effects, which sit where their sources are on the screen.
  static constexpr float kMusicWidth = 0.6f;

  explicit AudioSystem(AudioOptions options);
  ~AudioSystem() override;
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  // Adds the system to the engine as its Audio, with the engine types it needs registered.
  static AudioSystem& Install(Engine& engine, AudioOptions options);

  void OnFrameEnd() override;

  Mixer& GetMixer() { return mixer_; }
  // Whether anything drains the mixer: false once a device or a file failed to open.
  bool Sounds() const { return sounding_; }

  // Synthesises `bank` on the worker (replacing nothing already built: call it once); Wait
  // blocks until every sound and tune of it is ready.
  void Load(const SoundBank& bank);
  void WaitUntilReady();
  bool IsReady(std::string_view name) const;
  // Main thread: the samples of a ready sound or tune, else empty.
  SoundSamples Samples(std::string_view name) const;
  AudioBus BusOf(std::string_view name) const;
  bool Loops(std::string_view name) const;

  // The facade's music state lives here, so that a tune asked for early starts when ready.
  void PlayMusic(std::string_view tune);
  const std::string& Music() const { return music_; }

 private:
  struct Entry {
    std::string name;
    AudioBus bus = AudioBus::Effects;
    bool loop = false;
    std::vector<float> samples;
    std::atomic<bool> ready{false};
  };
  const Entry* Find(std::string_view name) const;
  void LoadBankOnce();
  void StartPendingMusic();
  // Main thread, each frame: once the opener is done, the device it found (or why none).
  void TakeOpenedDevice();

  // Every recipe of a bank together writes at most this many seconds of samples (layers and
  // notes counted each); the game's own bank writes under two minutes.
  static constexpr double kBankBudgetSeconds = 600.0;

  AudioOptions options_;
  Mixer mixer_;
  bool sounding_ = false;
  bool loadTried_ = false;
  // Entries are made on the main thread before the worker starts and are never moved after.
  std::vector<std::unique_ptr<Entry>> entries_;
  std::map<std::string, const Entry*, std::less<>> byName_;
  // What is left to synthesise, in order: every sound, then every tune (which play sounds).
  // Owned by the worker while it runs.
  struct PendingSynthesis {
    std::vector<Entry*> targets;
    std::vector<SoundRecipe> sounds;
    std::vector<TuneRecipe> tunes;
    size_t next = 0;
  };
  // Builds the next sound or tune of the pending work; false when none is left.
  bool SynthesizeNext();
  std::unique_ptr<PendingSynthesis> pending_;
  std::thread worker_;
  std::atomic<bool> cancelled_{false};
  std::string music_;
  uint32_t musicVoice_ = 0;
  bool musicStarted_ = false;
  WavWriter writer_;
  double recordedSeconds_ = 0.0;
  uint64_t recordedFrames_ = 0;
  std::vector<float> block_;
  std::unique_ptr<SdlAudioDevice> device_;
  // The sound card is looked for off the main thread; its result is taken at a frame's end.
  std::thread opener_;
  bool opening_ = false;
  std::atomic<bool> openDone_{false};
  std::unique_ptr<SdlAudioDevice> opened_;
  std::string openProblem_;
};

// The audio a run asks for: a recording into `audioOut` when it names a file, else the sound
// card in a window; a headless run without a recording has none, and every sound call is
// silent. False, after saying why, when the recording cannot be written.
bool AddAudio(Engine& engine, bool headless, const std::string& audioOut);

}  // namespace engine
