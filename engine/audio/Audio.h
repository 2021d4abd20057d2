#pragma once

#include <cstdint>
#include <string_view>

#include "engine/audio/Mixer.h"

namespace engine {

class AudioSystem;

// A playing sound, to change or stop it later. An empty one (a sound that could not start)
// accepts every call and does nothing.
struct SoundVoice {
  uint32_t id = 0;
  explicit operator bool() const { return id != 0; }
};

struct PlayOptions {
  float gain = 1.0f;
  float pan = 0.0f;
  float pitch = 1.0f;
};

// What the game calls to make sound, from the main thread. Sounds are named by their recipe in
// the sound bank; a name the bank lacks, a sound still being synthesised, or a machine without
// audio plays nothing, so callers never check first.
class Audio {
 public:
  static SoundVoice Play(std::string_view sound, const PlayOptions& options = {});
  static void SetGain(SoundVoice voice, float gain);
  static void SetPan(SoundVoice voice, float pan);
  static void SetPitch(SoundVoice voice, float pitch);
  static void Stop(SoundVoice voice);

  // Loops one tune on the music bus; asking for the tune already playing keeps it going, and
  // an empty name stops the music. A tune still being synthesised starts once it is ready.
  static void PlayMusic(std::string_view tune);
  static void SetMasterGain(float gain);
  static void SetBusGain(AudioBus bus, float gain);
  // A muted bus is silent whatever gain it is given, and unmuting brings that gain back, so a
  // player's switch and the game's own ducking do not undo each other. Mutes outlive a change
  // of system (a system set later starts muted); gains start again at 1.
  static void SetBusMuted(AudioBus bus, bool muted);
  static bool BusMuted(AudioBus bus);
  // Scales the pitch of everything that plays (slow motion lowers it).
  static void SetPitchScale(float scale);

  // The system that plays; nullptr when the engine has none, which leaves every call silent.
  static AudioSystem* System();
  static void SetSystem(AudioSystem* system);
};

}  // namespace engine
