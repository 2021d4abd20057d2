/*
 * Ties the sound and tune recipes to their field names in the bank's data, and checks the values
 * that were read before anything is synthesised from them. The Describe functions pair each field
 * with its name, while an entry that fails to read leaves its reason in its own `unread` text.
 * Problems() later gathers those reasons together with its own range, name and note checks. It
 * only reports: no value is clamped or removed here, so the bank stays as it was read.
 */
#include "engine/audio/SoundBank.h"

#include <algorithm>
#include <set>

#include "engine/audio/Synth.h"
#include "engine/core/Format.h"
#include "engine/serial/Registry.h"
#include "engine/serial/TypeBuilder.h"

namespace engine {
namespace {

// Longer sounds would be music, which tunes build from short notes.
constexpr float kLongestSoundSeconds = 10.0f;
// A loop longer than this is a typo in its tempo, and would take memory by the gigabyte.
constexpr float kLongestTuneSeconds = 60.0f;
// Past these a number is a slip of the keyboard, and some would overflow the synthesis.
constexpr float kHighestFrequency = 24000.0f;
// A linear factor, so 16 is about 24 dB above unchanged.
constexpr float kLoudestGain = 16.0f;
constexpr float kFastestVibrato = 1000.0f;
constexpr float kHighestResonance = 100.0f;
constexpr float kFastestTempo = 1000.0f;
constexpr int kMostStepsPerBeat = 64;
// Semitones, so 48 is four octaves: a frequency ratio of 16 upwards or 1/16 downwards.
constexpr int kWidestTranspose = 48;
constexpr size_t kMostLayers = 256;

// A number outside [lowest, highest] (NaN included) is named where it sits.
void Within(std::vector<std::string>& problems, const std::string& where, const char* field,
            float value, float lowest, float highest) {
  // Both ends are inside the range. NaN fails either comparison, so it falls through to the
  // message; the reversed test (value < lowest || value > highest) would let it pass.
  if (value >= lowest && value <= highest) return;
  problems.push_back(where + "/" + field + ": from " + FormatNumber(lowest) + " to " +
                     FormatNumber(highest) + ", not " + FormatNumber(value));
}

// A template because the two recipe types share the `unread` member but no base class. It assigns
// rather than appends, so a later call for the same recipe replaces the earlier reason.
template <typename Recipe>
void Unread(Recipe& recipe, const std::string& pointer, const std::string& problem) {
  recipe.unread = pointer + ": " + problem;
}

}  // namespace

// Problems() spells these names again in the paths it reports, so a field renamed here has to be
// renamed there too.
void SynthLayer::Describe(TypeBuilder<SynthLayer>& type) {
  type.Field("wave", &SynthLayer::wave);
  type.Field("frequency", &SynthLayer::frequency);
  type.Field("frequencyEnd", &SynthLayer::frequencyEnd);
  type.Field("gain", &SynthLayer::gain);
  type.Field("start", &SynthLayer::start);
  type.Field("length", &SynthLayer::length);
  type.Field("attack", &SynthLayer::attack);
  type.Field("decay", &SynthLayer::decay);
  type.Field("sustain", &SynthLayer::sustain);
  type.Field("release", &SynthLayer::release);
  type.Field("vibratoHz", &SynthLayer::vibratoHz);
  type.Field("vibratoDepth", &SynthLayer::vibratoDepth);
  type.Field("filter", &SynthLayer::filter);
  type.Field("cutoff", &SynthLayer::cutoff);
  type.Field("cutoffEnd", &SynthLayer::cutoffEnd);
  type.Field("resonance", &SynthLayer::resonance);
}

// `unread` is not described: it is filled by Unread, not read as a field of the entry.
void SoundRecipe::Describe(TypeBuilder<SoundRecipe>& type) {
  type.Field("name", &SoundRecipe::name);
  type.Field("seconds", &SoundRecipe::seconds);
  type.Field("gain", &SoundRecipe::gain);
  type.Field("loop", &SoundRecipe::loop);
  type.Field("bus", &SoundRecipe::bus);
  type.Field("layers", &SoundRecipe::layers);
}

void TuneTrack::Describe(TypeBuilder<TuneTrack>& type) {
  type.Field("instrument", &TuneTrack::instrument);
  type.Field("notes", &TuneTrack::notes);
  type.Field("gain", &TuneTrack::gain);
  type.Field("transpose", &TuneTrack::transpose);
}

void TuneRecipe::Describe(TypeBuilder<TuneRecipe>& type) {
  type.Field("name", &TuneRecipe::name);
  type.Field("bpm", &TuneRecipe::bpm);
  type.Field("stepsPerBeat", &TuneRecipe::stepsPerBeat);
  type.Field("gain", &TuneRecipe::gain);
  type.Field("tracks", &TuneRecipe::tracks);
}

void SoundBank::Describe(TypeBuilder<SoundBank>& type) {
  // A recipe that cannot be read is left out alone: the rest of the bank still sounds.
  type.EachEntry("sounds", &SoundBank::sounds, Unread<SoundRecipe>);
  type.EachEntry("tunes", &SoundBank::tunes, Unread<TuneRecipe>);
}

// The exact name is needed, and the first match wins, so a later recipe of the same name can't be
// reached this way. The pointer leads into the vector and dangles once that grows or is destroyed.
const SoundRecipe* FindRecipe(const std::vector<SoundRecipe>& recipes, std::string_view name) {
  for (const SoundRecipe& recipe : recipes)
    if (recipe.name == name) return &recipe;
  return nullptr;
}

const SoundRecipe* SoundBank::FindSound(std::string_view name) const {
  return FindRecipe(sounds, name);
}

// Goes on after a problem instead of stopping, so one call lists what is wrong across the whole
// bank, sounds first. An empty result means that no check failed.
std::vector<std::string> SoundBank::Problems() const {
  std::vector<std::string> problems;
  std::set<std::string, std::less<>> names;
  for (size_t i = 0; i < sounds.size(); ++i) {
    const SoundRecipe& sound = sounds[i];
    const std::string at = "/sounds/" + std::to_string(i);
    // The other fields of an unread entry say nothing reliable, so its reason is its only line.
    // Its name is not entered in `names` either, and later entries keep their own index in the
    // paths.
    if (!sound.unread.empty()) {
      problems.push_back(sound.unread);
      continue;
    }
    if (sound.name.empty()) problems.push_back(at + "/name: a sound needs a name");
    // The insertion fails when the name is there already, so the later entry is the one reported,
    // matching FindRecipe, which returns the earlier.
    if (!names.insert(sound.name).second)
      problems.push_back(at + "/name: \"" + sound.name + "\" is already a sound's name");
    // Zero is excluded here, unlike in Within, and the negated form catches NaN as well.
    if (!(sound.seconds > 0.0f && sound.seconds <= kLongestSoundSeconds))
      problems.push_back(at + "/seconds: a sound lasts more than 0 and at most 10 seconds, not " +
                         FormatNumber(sound.seconds));
    Within(problems, at, "gain", sound.gain, 0.0f, kLoudestGain);
    if (sound.layers.empty()) problems.push_back(at + "/layers: a sound needs a layer");
    if (sound.layers.size() > kMostLayers)
      problems.push_back(at + "/layers: at most " + std::to_string(kMostLayers) + " layers, not " +
                         std::to_string(sound.layers.size()));
    // Past the layer limit one line about the count is enough: of 300 layers, only the first 256
    // are examined.
    for (size_t j = 0; j < sound.layers.size() && j < kMostLayers; ++j) {
      const SynthLayer& layer = sound.layers[j];
      const std::string where = at + "/layers/" + std::to_string(j);
      // Noise has no pitch, so it may leave the frequency at 0. Within accepts 0 too, so this test
      // alone refuses it for an oscillator; a frequency of -5 gets both lines.
      if (layer.wave != Waveform::Noise && !(layer.frequency > 0.0f))
        problems.push_back(where + "/frequency: an oscillator needs a frequency above 0");
      Within(problems, where, "frequency", layer.frequency, 0.0f, kHighestFrequency);
      Within(problems, where, "frequencyEnd", layer.frequencyEnd, 0.0f, kHighestFrequency);
      Within(problems, where, "gain", layer.gain, 0.0f, kLoudestGain);
      // A start equal to the end is refused as well: in a 0.25 second sound, a layer starting at
      // 0.25 has no time left.
      if (!(layer.start >= 0.0f && layer.start < sound.seconds))
        problems.push_back(where + "/start: the layer starts outside its sound");
      // Not compared with the sound's own length, since AddLayer cuts a layer off at the end of
      // its buffer.
      Within(problems, where, "length", layer.length, 0.0f, kLongestSoundSeconds);
      Within(problems, where, "attack", layer.attack, 0.0f, kLongestSoundSeconds);
      Within(problems, where, "decay", layer.decay, 0.0f, kLongestSoundSeconds);
      Within(problems, where, "sustain", layer.sustain, 0.0f, 1.0f);
      Within(problems, where, "release", layer.release, 0.0f, kLongestSoundSeconds);
      Within(problems, where, "vibratoHz", layer.vibratoHz, 0.0f, kFastestVibrato);
      // At most 1 keeps the vibrato factor, 1 + depth * sin, between 0 and 2, so the frequency
      // never turns negative.
      Within(problems, where, "vibratoDepth", layer.vibratoDepth, 0.0f, 1.0f);
      if (layer.filter != FilterKind::None && !(layer.cutoff > 0.0f))
        problems.push_back(where + "/cutoff: a filter needs a cutoff above 0");
      Within(problems, where, "cutoff", layer.cutoff, 0.0f, kHighestFrequency);
      Within(problems, where, "cutoffEnd", layer.cutoffEnd, 0.0f, kHighestFrequency);
      // Zero is allowed because Filter raises anything under 0.1 to 0.1 before dividing by it.
      Within(problems, where, "resonance", layer.resonance, 0.0f, kHighestResonance);
    }
  }
  for (size_t i = 0; i < tunes.size(); ++i) {
    const TuneRecipe& tune = tunes[i];
    const std::string at = "/tunes/" + std::to_string(i);
    if (!tune.unread.empty()) {
      problems.push_back(tune.unread);
      continue;
    }
    if (tune.name.empty()) problems.push_back(at + "/name: a tune needs a name");
    // StepSeconds() divides by the tempo, and Within would let 0 through.
    if (!(tune.bpm > 0.0f)) problems.push_back(at + "/bpm: the tempo must be above 0");
    Within(problems, at, "bpm", tune.bpm, 0.0f, kFastestTempo);
    if (tune.stepsPerBeat < 1 || tune.stepsPerBeat > kMostStepsPerBeat)
      problems.push_back(at + "/stepsPerBeat: from 1 to " + std::to_string(kMostStepsPerBeat) +
                         " steps a beat, not " + std::to_string(tune.stepsPerBeat));
    Within(problems, at, "gain", tune.gain, 0.0f, kLoudestGain);
    bool anyStep = false;
    size_t steps = 0;
    for (size_t j = 0; j < tune.tracks.size(); ++j) {
      const TuneTrack& track = tune.tracks[j];
      const std::string where = at + "/tracks/" + std::to_string(j);
      // Tracks play side by side, so the longest one sets the loop's length, as in RenderTune.
      steps = std::max(steps, TuneTokens(track.notes).size());
      Within(problems, where, "gain", track.gain, 0.0f, kLoudestGain);
      if (track.transpose < -kWidestTranspose || track.transpose > kWidestTranspose)
        problems.push_back(where + "/transpose: from -" + std::to_string(kWidestTranspose) +
                           " to " + std::to_string(kWidestTranspose) + " semitones, not " +
                           std::to_string(track.transpose));
      // Matches by name alone, so an instrument with problems of its own still counts as found.
      if (FindSound(track.instrument) == nullptr)
        problems.push_back(where + "/instrument: no sound is named \"" + track.instrument + "\"");
      for (std::string_view token : TuneTokens(track.notes)) {
        // Rests count as steps: a tune made only of "." passes this check.
        anyStep = true;
        // RenderTune skips a token it can't read just as it skips a rest, so a misspelt note would
        // otherwise be a silent gap.
        if (token != "." && !NoteFrequency(token))
          problems.push_back(where + "/notes: \"" + std::string(token) + "\" is not a note");
      }
    }
    if (!anyStep) problems.push_back(at + "/tracks: a tune needs at least one step");
    // The limits are repeated so that a tempo already reported isn't divided by or reported twice.
    // At 110 bpm and 4 steps a beat, a step lasts 60 / 440, about 0.136 seconds: 400 steps take
    // about 55 seconds and pass, 512 take about 70 and don't.
    if (tune.bpm > 0.0f && tune.bpm <= kFastestTempo && tune.stepsPerBeat >= 1 &&
        tune.stepsPerBeat <= kMostStepsPerBeat &&
        tune.StepSeconds() * static_cast<float>(steps) > kLongestTuneSeconds) {
      problems.push_back(at + "/bpm: its loop would last longer than a minute");
    }
  }
  return problems;
}

// The quoted names are the spellings paired with each enum value, separate from the C++
// identifiers. Each type is registered after those its fields use: enums, then records, then the
// bank.
void RegisterAudioTypes(Registry& registry) {
  registry.RegisterEnum<Waveform>("Waveform", {{"Sine", Waveform::Sine},
                                               {"Triangle", Waveform::Triangle},
                                               {"Square", Waveform::Square},
                                               {"Saw", Waveform::Saw},
                                               {"Noise", Waveform::Noise}});
  registry.RegisterEnum<FilterKind>("FilterKind", {{"None", FilterKind::None},
                                                   {"LowPass", FilterKind::LowPass},
                                                   {"HighPass", FilterKind::HighPass},
                                                   {"BandPass", FilterKind::BandPass}});
  registry.RegisterEnum<AudioBus>("AudioBus",
                                  {{"Effects", AudioBus::Effects}, {"Music", AudioBus::Music}});
  registry.RegisterRecord<SynthLayer>("SynthLayer");
  registry.RegisterRecord<SoundRecipe>("SoundRecipe");
  registry.RegisterRecord<TuneTrack>("TuneTrack");
  registry.RegisterRecord<TuneRecipe>("TuneRecipe");
  registry.RegisterAsset<SoundBank>("SoundBank");
}

}  // namespace engine
