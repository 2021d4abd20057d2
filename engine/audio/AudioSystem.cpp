#include "engine/audio/AudioSystem.h"

#include <cmath>

#include "engine/audio/SdlAudioDevice.h"
#include "engine/audio/SoundBank.h"
#include "engine/audio/Synth.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/serial/Registry.h"
#include "engine/serial/Resources.h"

namespace engine {

AudioSystem::AudioSystem(AudioOptions options)
    : options_(std::move(options)), mixer_(options_.sampleRate) {
  switch (options_.output) {
    case AudioOutput::Device:
      // Finding a sound card can take a tenth of a second and more (every driver is tried in
      // turn on a machine without one): the first frames go on meanwhile, silent.
      opening_ = true;
#ifdef __EMSCRIPTEN__
      // A page's audio context opens at once (and sounds once the player first touches it).
      opened_ = SdlAudioDevice::Open(mixer_, openProblem_);
      openDone_.store(true, std::memory_order_release);
#else
      opener_ = std::thread([this] {
        opened_ = SdlAudioDevice::Open(mixer_, openProblem_);
        openDone_.store(true, std::memory_order_release);
      });
#endif
      break;
    case AudioOutput::File:
      if (writer_.Open(options_.file, options_.sampleRate)) {
        sounding_ = true;
      } else {
        Log::Error("--audio-out: cannot write " + Log::Quoted(options_.file));
      }
      break;
    case AudioOutput::Pulled:
      sounding_ = true;
      break;
  }
}

AudioSystem::~AudioSystem() {
  if (Audio::System() == this) Audio::SetSystem(nullptr);
  if (opener_.joinable()) opener_.join();
  if (!device_) device_ = std::move(opened_);
  device_.reset();  // no callback runs past here
  // A run that ends early does not wait for sounds nobody will hear.
  cancelled_.store(true, std::memory_order_relaxed);
  if (worker_.joinable()) worker_.join();
  if (writer_.IsOpen()) {
    const uint32_t frames = writer_.Frames();
    const float peak = writer_.Peak();
    if (writer_.Close()) {
      const double seconds = static_cast<double>(frames) / options_.sampleRate;
      const double peakDb = peak > 0.0f ? 20.0 * std::log10(peak) : -INFINITY;
      Log::Info("wrote the audio " + Log::Quoted(options_.file) + ": " + FormatNumber(seconds) +
                " s, peak " + FormatNumber(peakDb) + " dBFS");
    } else {
      Log::Error("--audio-out: " + Log::Quoted(options_.file) + " could not be completed");
    }
  }
}

AudioSystem& AudioSystem::Install(Engine& engine, AudioOptions options) {
  RegisterAudioTypes(Registry::Default());
  AudioSystem& system = engine.AddSystem(std::make_unique<AudioSystem>(std::move(options)), kOrder);
  Audio::SetSystem(&system);
  return system;
}

bool AddAudio(Engine& engine, bool headless, const std::string& audioOut) {
  if (audioOut.empty() && headless) return true;
  AudioOptions options;
  options.output = audioOut.empty() ? AudioOutput::Device : AudioOutput::File;
  options.file = audioOut;
  const AudioSystem& system = AudioSystem::Install(engine, std::move(options));
  // A machine without a sound card still plays, silently; a recording asked for is the point.
  return audioOut.empty() || system.Sounds();
}

void AudioSystem::LoadBankOnce() {
  // Nothing would hear it: a device that failed to open leaves the work undone.
  if (loadTried_ || !sounding_) return;
  loadTried_ = true;
  const Ref<SoundBank> bank = Resources::Load<SoundBank>(options_.bank);
  if (!bank) return;  // the loader said why
  Load(*bank);
  if (options_.output == AudioOutput::File) WaitUntilReady();
}

void AudioSystem::Load(const SoundBank& bank) {
  loadTried_ = true;
  if (!entries_.empty() || pending_) return;
  const std::vector<std::string> problems = bank.Problems();
  for (const std::string& problem : problems)
    Log::Error("sound bank " + Log::Quoted(options_.bank) + " at " + problem);
  // Entries with a problem are left out: a broken recipe should not stop the others.
  auto faulty = [&](const std::string& prefix) {
    for (const std::string& problem : problems)
      if (problem.starts_with(prefix + "/") || problem.starts_with(prefix + ":")) return true;
    return false;
  };
  // What synthesis may write in all, so that a bank of thousands of long sounds takes neither
  // the memory nor the start-up: past it, recipes are left out, said in one line.
  const size_t budget = static_cast<size_t>(kBankBudgetSeconds * options_.sampleRate);
  size_t spent = 0;
  size_t leftOut = 0;
  std::string firstLeftOut;
  const auto afford = [&](size_t cost, const std::string& where) {
    if (cost <= budget - spent) {
      spent += cost;
      return true;
    }
    if (leftOut++ == 0) firstLeftOut = where;
    return false;
  };
  std::vector<SoundRecipe> sounds;
  std::vector<TuneRecipe> tunes;
  for (size_t i = 0; i < bank.sounds.size(); ++i) {
    if (faulty("/sounds/" + std::to_string(i))) continue;
    if (!afford(SynthesisCost(bank.sounds[i], options_.sampleRate), "/sounds/" + std::to_string(i)))
      continue;
    sounds.push_back(bank.sounds[i]);
    auto entry = std::make_unique<Entry>();
    entry->name = bank.sounds[i].name;
    entry->bus = bank.sounds[i].bus;
    entry->loop = bank.sounds[i].loop;
    entries_.push_back(std::move(entry));
  }
  for (size_t i = 0; i < bank.tunes.size(); ++i) {
    if (faulty("/tunes/" + std::to_string(i))) continue;
    if (!afford(SynthesisCost(bank.tunes[i], sounds, options_.sampleRate),
                "/tunes/" + std::to_string(i)))
      continue;
    tunes.push_back(bank.tunes[i]);
    auto entry = std::make_unique<Entry>();
    entry->name = bank.tunes[i].name;
    entry->bus = AudioBus::Music;
    entry->loop = true;
    entries_.push_back(std::move(entry));
  }
  if (leftOut > 0) {
    Log::Error("sound bank " + Log::Quoted(options_.bank) + " at " + firstLeftOut +
               ": the bank would synthesise more than " + FormatNumber(kBankBudgetSeconds) +
               " s of samples; " + std::to_string(leftOut) + " recipes from there on are left out");
  }
  for (const auto& entry : entries_)
    byName_.emplace(entry->name, entry.get());
  std::vector<Entry*> targets;
  for (const auto& entry : entries_)
    targets.push_back(entry.get());
  // Sounds first, in the bank's order, so that the short ones a menu needs come soonest.
  pending_ = std::make_unique<PendingSynthesis>(
      PendingSynthesis{std::move(targets), std::move(sounds), std::move(tunes)});
#ifndef __EMSCRIPTEN__
  worker_ = std::thread([this] {
    while (!cancelled_.load(std::memory_order_relaxed) && SynthesizeNext()) {
    }
  });
#endif
}

bool AudioSystem::SynthesizeNext() {
  PendingSynthesis& work = *pending_;
  const size_t next = work.next;
  if (next >= work.targets.size()) return false;
  const int rate = options_.sampleRate;
  if (next < work.sounds.size()) {
    work.targets[next]->samples = Synthesize(work.sounds[next], rate, 1.0f, &cancelled_);
  } else {
    work.targets[next]->samples =
        RenderTune(work.tunes[next - work.sounds.size()], work.sounds, rate, &cancelled_);
  }
  // Cut short by the exit: nobody will play it, and half a sound must not be marked ready.
  if (cancelled_.load(std::memory_order_relaxed)) return false;
  work.targets[next]->ready.store(true, std::memory_order_release);
  ++work.next;
  return true;
}

void AudioSystem::WaitUntilReady() {
  if (worker_.joinable()) worker_.join();
#ifdef __EMSCRIPTEN__
  while (pending_ && SynthesizeNext()) {
  }
#endif
}

const AudioSystem::Entry* AudioSystem::Find(std::string_view name) const {
  const auto found = byName_.find(name);
  return found == byName_.end() ? nullptr : found->second;
}

bool AudioSystem::IsReady(std::string_view name) const {
  const Entry* entry = Find(name);
  return entry != nullptr && entry->ready.load(std::memory_order_acquire);
}

SoundSamples AudioSystem::Samples(std::string_view name) const {
  if (!IsReady(name)) return {};
  const Entry* entry = Find(name);
  return {entry->samples.data(), static_cast<uint32_t>(entry->samples.size())};
}

AudioBus AudioSystem::BusOf(std::string_view name) const {
  const Entry* entry = Find(name);
  return entry != nullptr ? entry->bus : AudioBus::Effects;
}

bool AudioSystem::Loops(std::string_view name) const {
  const Entry* entry = Find(name);
  return entry != nullptr && entry->loop;
}

void AudioSystem::PlayMusic(std::string_view tune) {
  if (tune == music_) return;
  if (musicVoice_ != 0 && sounding_) mixer_.Stop(musicVoice_);
  musicVoice_ = 0;
  music_ = std::string(tune);
  musicStarted_ = music_.empty();
  StartPendingMusic();
}

void AudioSystem::StartPendingMusic() {
  if (musicStarted_ || !sounding_ || !IsReady(music_)) return;
  const SoundSamples samples = Samples(music_);
  VoiceSettings settings;
  settings.loop = true;
  settings.bus = AudioBus::Music;
  settings.width = kMusicWidth;
  musicVoice_ = mixer_.Play(samples, settings);
  musicStarted_ = musicVoice_ != 0;
}

void AudioSystem::TakeOpenedDevice() {
  if (!opening_ || !openDone_.load(std::memory_order_acquire)) return;
  opening_ = false;
  if (opener_.joinable()) opener_.join();
  device_ = std::move(opened_);
  if (device_ == nullptr) {
    Log::Warning("no sound: " + openProblem_);
  } else {
    sounding_ = true;
    Log::Info("audio driver: " + device_->DriverName());
  }
}

void AudioSystem::OnFrameEnd() {
  TakeOpenedDevice();
  LoadBankOnce();
#ifdef __EMSCRIPTEN__
  // Without a worker the bank is built on the loop, one sound or tune per frame, in its order.
  if (pending_) SynthesizeNext();
#endif
  StartPendingMusic();
  if (options_.output != AudioOutput::File || !writer_.IsOpen()) return;
  // The recording follows the frames' own time, so a run at a fixed frame time records the
  // same sound however fast the machine runs it.
  // Rounded from the running total: frame times such as 0.02 are not exact in binary, and
  // truncating each frame's share would lose a sample every so often.
  recordedSeconds_ += static_cast<double>(Time::UnscaledDeltaTime());
  const auto target = static_cast<uint64_t>(std::llround(recordedSeconds_ * options_.sampleRate));
  const auto frames = static_cast<int>(target - recordedFrames_);
  if (frames <= 0) return;
  recordedFrames_ = target;
  block_.resize(2 * static_cast<size_t>(frames));
  mixer_.Mix(block_.data(), frames);
  writer_.Write(block_.data(), frames);
}

}  // namespace engine
