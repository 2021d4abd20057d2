#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/Mixer.h"
#include "engine/core/Object.h"

namespace engine {

template <typename T>
class TypeBuilder;
class Registry;

enum class Waveform : int32_t { Sine, Triangle, Square, Saw, Noise };
enum class FilterKind : int32_t { None, LowPass, HighPass, BandPass };

// One oscillator or noise source of a sound, with its own envelope and filter. Frequencies
// sweep exponentially from `frequency` to `frequencyEnd` (0: no sweep) over the layer, and so
// do filter cutoffs; the envelope is attack, decay to `sustain`, and a release that ends with
// the layer.
struct SynthLayer {
  Waveform wave = Waveform::Sine;
  float frequency = 440.0f;
  float frequencyEnd = 0.0f;
  float gain = 1.0f;
  float start = 0.0f;   // seconds into the sound
  float length = 0.0f;  // seconds; 0 lasts to the sound's end
  float attack = 0.005f;
  float decay = 0.05f;
  float sustain = 1.0f;
  float release = 0.05f;
  float vibratoHz = 0.0f;
  float vibratoDepth = 0.0f;  // a fraction of the frequency
  FilterKind filter = FilterKind::None;
  float cutoff = 1000.0f;
  float cutoffEnd = 0.0f;
  float resonance = 0.7f;  // the filter's Q

  static void Describe(TypeBuilder<SynthLayer>& type);
};

// A named sound built from layers. Instruments of tunes are sounds too, authored at A4
// (440 Hz): a note scales every frequency of the recipe by its ratio to A4.
struct SoundRecipe {
  std::string name;
  float seconds = 0.25f;
  float gain = 1.0f;
  bool loop = false;  // a loop's layers should run its whole length so that it wraps cleanly
  AudioBus bus = AudioBus::Effects;
  std::vector<SynthLayer> layers;
  std::string unread;  // why the bank's entry could not be read ("/sounds/3/gain: ..."), if so

  static void Describe(TypeBuilder<SoundRecipe>& type);
};

// A line of a step sequencer: one token per step, a note name (C4, F#3, Bb2) or "." for rest.
struct TuneTrack {
  std::string instrument;
  std::string notes;
  float gain = 1.0f;
  int transpose = 0;  // semitones

  static void Describe(TypeBuilder<TuneTrack>& type);
};

// A looping tune: its tracks play side by side, one token per step, and the loop lasts as
// many steps as its longest track.
struct TuneRecipe {
  std::string name;
  float bpm = 110.0f;
  int stepsPerBeat = 4;
  float gain = 1.0f;
  std::vector<TuneTrack> tracks;
  std::string unread;  // as for a sound

  float StepSeconds() const { return 60.0f / (bpm * static_cast<float>(stepsPerBeat)); }
  static void Describe(TypeBuilder<TuneRecipe>& type);
};

const SoundRecipe* FindRecipe(const std::vector<SoundRecipe>& recipes, std::string_view name);

// The configuration asset that lists every sound and tune the game synthesises.
class SoundBank : public Object {
 public:
  std::vector<SoundRecipe> sounds;
  std::vector<TuneRecipe> tunes;

  const SoundRecipe* FindSound(std::string_view name) const;
  // One line per entry that cannot be built, naming where it sits ("/tunes/0/tracks/1/notes:
  // "H4" is not a note"): an entry that could not be read, a number outside its range, a name
  // that is missing; those entries are left out, the rest still sound.
  std::vector<std::string> Problems() const;

  static void Describe(TypeBuilder<SoundBank>& type);
};

void RegisterAudioTypes(Registry& registry);

}  // namespace engine
