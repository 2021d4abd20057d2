/*
 * Passes the game's sound calls on to the mixer of the current AudioSystem, or drops them when
 * nothing is sounding. The system pointer and the gain and mute of each bus are shared by all
 * calls, with no locking, so they belong to one thread. Bus settings are stored here first and
 * then sent on, which lets mutes outlast a system.
 */
#include "engine/audio/Audio.h"

#include "engine/audio/AudioSystem.h"

#include <array>

namespace engine {
namespace {
AudioSystem* g_system = nullptr;

struct BusState {
  float gain = 1.0f;
  bool muted = false;
};
// Indexed by the numeric value of AudioBus, so another bus needs a larger array and a place in the
// SetSystem loop.
std::array<BusState, 2> g_buses{};

BusState& StateOf(AudioBus bus) {
  return g_buses[static_cast<size_t>(bus)];
}

// The mixer to talk to, when something drains it; otherwise commands would only fill its queue.
Mixer* Sounding() {
  return g_system != nullptr && g_system->Sounds() ? &g_system->GetMixer() : nullptr;
}

void SendBusGain(AudioBus bus) {
  const BusState& state = StateOf(bus);
  // Muting sends 0 but keeps the stored gain: a bus at 0.3 sends 0 while muted and 0.3 again
  // afterwards.
  if (Mixer* mixer = Sounding(); mixer != nullptr)
    mixer->SetBusGain(bus, state.muted ? 0.0f : state.gain);
}
}  // namespace

AudioSystem* Audio::System() {
  return g_system;
}
void Audio::SetSystem(AudioSystem* system) {
  // Set before the loop, since SendBusGain finds the mixer through this pointer.
  g_system = system;
  // Gains are the running game's (ducking, ads) and start afresh with a system; the player's
  // mutes carry over.
  for (const AudioBus bus : {AudioBus::Effects, AudioBus::Music}) {
    StateOf(bus).gain = 1.0f;
    SendBusGain(bus);
  }
}

SoundVoice Audio::Play(std::string_view sound, const PlayOptions& options) {
  Mixer* mixer = Sounding();
  if (mixer == nullptr) return {};
  const SoundSamples samples = g_system->Samples(sound);
  // Covers both an unknown name and a sound not yet synthesised; the caller gets an empty voice.
  if (samples.data == nullptr) return {};
  return {mixer->Play(samples, {.gain = options.gain,
                                .pan = options.pan,
                                .pitch = options.pitch,
                                .loop = g_system->Loops(sound),
                                .bus = g_system->BusOf(sound)})};
}

void Audio::SetGain(SoundVoice voice, float gain) {
  if (Mixer* mixer = Sounding(); mixer != nullptr && voice) mixer->SetGain(voice.id, gain);
}
void Audio::SetPan(SoundVoice voice, float pan) {
  if (Mixer* mixer = Sounding(); mixer != nullptr && voice) mixer->SetPan(voice.id, pan);
}
void Audio::SetPitch(SoundVoice voice, float pitch) {
  if (Mixer* mixer = Sounding(); mixer != nullptr && voice) mixer->SetPitch(voice.id, pitch);
}
void Audio::Stop(SoundVoice voice) {
  if (Mixer* mixer = Sounding(); mixer != nullptr && voice) mixer->Stop(voice.id);
}

void Audio::PlayMusic(std::string_view tune) {
  // Goes to the system even while nothing sounds, because it remembers the tune and starts it once
  // output and samples are ready.
  if (g_system != nullptr) g_system->PlayMusic(tune);
}
void Audio::SetMasterGain(float gain) {
  if (Mixer* mixer = Sounding(); mixer != nullptr) mixer->SetMasterGain(gain);
}
void Audio::SetBusGain(AudioBus bus, float gain) {
  StateOf(bus).gain = gain;
  SendBusGain(bus);
}
void Audio::SetBusMuted(AudioBus bus, bool muted) {
  StateOf(bus).muted = muted;
  SendBusGain(bus);
}
bool Audio::BusMuted(AudioBus bus) {
  return StateOf(bus).muted;
}
void Audio::SetPitchScale(float scale) {
  if (Mixer* mixer = Sounding(); mixer != nullptr) {
    // The mixer scales pitch per bus, so both buses get the same factor.
    mixer->SetBusPitch(AudioBus::Effects, scale);
    mixer->SetBusPitch(AudioBus::Music, scale);
  }
}

}  // namespace engine
