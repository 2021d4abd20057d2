#include "engine/audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>

namespace engine {
namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
constexpr float kA4 = 440.0f;
// A loop is rendered this much longer and its tail folded over its head, so that the wrap is
// a crossfade instead of a jump.
constexpr float kLoopFoldSeconds = 0.04f;
// Cutoffs stay below this fraction of the sample rate, where the filter is still stable.
constexpr float kHighestCutoff = 0.45f;

// A band-limited step's correction (polyBLEP): softens the jumps of square and saw waves so
// their high harmonics do not fold back as audible whistles.
float PolyBlep(float phase, float increment) {
  if (phase < increment) {
    const float t = phase / increment;
    return t + t - t * t - 1.0f;
  }
  if (phase > 1.0f - increment) {
    const float t = (phase - 1.0f) / increment;
    return t * t + t + t + 1.0f;
  }
  return 0.0f;
}

// A small fixed-seed generator: the same recipe gives the same noise on every machine.
class Noise {
 public:
  float Next() {
    state_ = state_ * 1664525u + 1013904223u;
    return static_cast<float>(state_ >> 8) / static_cast<float>(1u << 23) - 1.0f;
  }

 private:
  uint32_t state_ = 0x2545F491u;
};

// A state-variable filter in its trapezoidal form: stable while its cutoff sweeps.
class Filter {
 public:
  Filter(FilterKind kind, float resonance) : kind_(kind), k_(1.0f / std::max(resonance, 0.1f)) {}
  void Tune(float cutoff, int sampleRate) {
    const float limited =
        std::clamp(cutoff, 10.0f, kHighestCutoff * static_cast<float>(sampleRate));
    const float g = std::tan(std::numbers::pi_v<float> * limited / static_cast<float>(sampleRate));
    a1_ = 1.0f / (1.0f + g * (g + k_));
    a2_ = g * a1_;
    a3_ = g * a2_;
  }
  float Next(float x) {
    const float v3 = x - ic2_;
    const float v1 = a1_ * ic1_ + a2_ * v3;
    const float v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
    ic1_ = 2.0f * v1 - ic1_;
    ic2_ = 2.0f * v2 - ic2_;
    switch (kind_) {
      case FilterKind::LowPass:
        return v2;
      case FilterKind::HighPass:
        return x - k_ * v1 - v2;
      case FilterKind::BandPass:
        return v1;
      case FilterKind::None:
        break;
    }
    return x;
  }

 private:
  FilterKind kind_;
  float k_;
  float a1_ = 0.0f, a2_ = 0.0f, a3_ = 0.0f;
  float ic1_ = 0.0f, ic2_ = 0.0f;
};

// Exponential from `from` to `to` as t goes from 0 to 1; `to` of 0 holds `from`.
float Sweep(float from, float to, float t) {
  if (to <= 0.0f || from <= 0.0f) return from;
  return from * std::pow(to / from, t);
}

float Envelope(const SynthLayer& layer, float t, float length) {
  float level = 1.0f;
  if (t < layer.attack) {
    level = t / layer.attack;
  } else if (t < layer.attack + layer.decay) {
    level = 1.0f + (layer.sustain - 1.0f) * (t - layer.attack) / layer.decay;
  } else {
    level = layer.sustain;
  }
  if (layer.release > 0.0f) level *= std::clamp((length - t) / layer.release, 0.0f, 1.0f);
  return level;
}

void AddLayer(const SynthLayer& layer, float soundSeconds, float gain, float pitchRatio,
              int sampleRate, std::vector<float>& out) {
  const auto rate = static_cast<float>(sampleRate);
  const float length = layer.length > 0.0f ? layer.length : soundSeconds - layer.start;
  if (!(length > 0.0f) || !(layer.start >= 0.0f)) return;
  // In doubles and bounded by the buffer before converting: a float of seconds times the rate
  // can be past what a size holds.
  const double room = static_cast<double>(out.size());
  const auto first =
      static_cast<size_t>(std::min(static_cast<double>(layer.start) * sampleRate, room));
  const size_t count =
      std::min(out.size() - first,
               static_cast<size_t>(std::min(static_cast<double>(length) * sampleRate, room)));
  Noise noise;
  Filter filter(layer.filter, layer.resonance);
  float phase = 0.0f;
  for (size_t i = 0; i < count; ++i) {
    const float t = static_cast<float>(i) / rate;
    const float progress = t / length;
    float frequency = Sweep(layer.frequency, layer.frequencyEnd, progress) * pitchRatio;
    if (layer.vibratoDepth > 0.0f)
      frequency *= 1.0f + layer.vibratoDepth * std::sin(kTwoPi * layer.vibratoHz * t);
    const float increment = std::min(frequency / rate, 0.5f);
    float sample = 0.0f;
    switch (layer.wave) {
      case Waveform::Sine:
        sample = std::sin(kTwoPi * phase);
        break;
      case Waveform::Triangle:
        sample = 4.0f * std::fabs(phase - 0.5f) - 1.0f;
        break;
      case Waveform::Square:
        sample = (phase < 0.5f ? 1.0f : -1.0f) + PolyBlep(phase, increment) -
                 PolyBlep(std::fmod(phase + 0.5f, 1.0f), increment);
        break;
      case Waveform::Saw:
        sample = 2.0f * phase - 1.0f - PolyBlep(phase, increment);
        break;
      case Waveform::Noise:
        sample = noise.Next();
        break;
    }
    phase += increment;
    if (phase >= 1.0f) phase -= 1.0f;
    if (layer.filter != FilterKind::None) {
      // The cutoff follows the note like the oscillators do, so instruments keep their colour.
      if (i % 16 == 0)
        filter.Tune(Sweep(layer.cutoff, layer.cutoffEnd, progress) * pitchRatio, sampleRate);
      sample = filter.Next(sample);
    }
    out[first + i] += sample * Envelope(layer, t, length) * layer.gain * gain;
  }
}

}  // namespace

std::optional<float> NoteFrequency(std::string_view name) {
  if (name.size() < 2) return std::nullopt;
  static constexpr int kSemitones[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
  const char letter = name[0];
  if (letter < 'A' || letter > 'G') return std::nullopt;
  int semitone = kSemitones[letter - 'A'];
  size_t at = 1;
  if (name[at] == '#') {
    ++semitone;
    ++at;
  } else if (name[at] == 'b') {
    --semitone;
    ++at;
  }
  if (at + 1 != name.size() || name[at] < '0' || name[at] > '8') return std::nullopt;
  const int octave = name[at] - '0';
  const int fromA4 = (octave - 4) * 12 + semitone - 9;
  return kA4 * std::pow(2.0f, static_cast<float>(fromA4) / 12.0f);
}

std::vector<std::string_view> TuneTokens(std::string_view notes) {
  static constexpr std::string_view kSeparators = " \t\n|";
  std::vector<std::string_view> tokens;
  size_t at = 0;
  while (at < notes.size()) {
    const size_t start = notes.find_first_not_of(kSeparators, at);
    if (start == std::string_view::npos) break;
    const size_t end = std::min(notes.find_first_of(kSeparators, start), notes.size());
    tokens.push_back(notes.substr(start, end - start));
    at = end;
  }
  return tokens;
}

namespace {

size_t Frames(const SoundRecipe& recipe, int sampleRate) {
  if (!(recipe.seconds > 0.0f)) return 0;
  // Bounded before converting; the bank refuses sounds this long long before.
  return static_cast<size_t>(std::min(static_cast<double>(recipe.seconds), 3600.0) * sampleRate);
}

size_t Fold(const SoundRecipe& recipe, size_t frames, int sampleRate) {
  return recipe.loop
             ? std::min(static_cast<size_t>(kLoopFoldSeconds * static_cast<float>(sampleRate)),
                        frames)
             : size_t{0};
}

}  // namespace

std::vector<float> Synthesize(const SoundRecipe& recipe, int sampleRate, float pitchRatio,
                              const std::atomic<bool>* cancel) {
  const auto rate = static_cast<float>(sampleRate);
  const size_t frames = Frames(recipe, sampleRate);
  const size_t fold = Fold(recipe, frames, sampleRate);
  std::vector<float> out(frames + fold, 0.0f);
  for (const SynthLayer& layer : recipe.layers) {
    if (cancel != nullptr && cancel->load(std::memory_order_relaxed)) break;
    // A loop's layers run through the folded tail too.
    const float seconds = static_cast<float>(out.size()) / rate;
    AddLayer(layer, seconds, recipe.gain, pitchRatio, sampleRate, out);
  }
  for (size_t i = 0; i < fold; ++i) {
    const float in = static_cast<float>(i) / static_cast<float>(fold);
    out[i] = out[i] * in + out[frames + i] * (1.0f - in);
  }
  out.resize(frames);
  return out;
}

size_t SynthesisCost(const SoundRecipe& recipe, int sampleRate) {
  const size_t frames = Frames(recipe, sampleRate);
  return (frames + Fold(recipe, frames, sampleRate)) * std::max<size_t>(recipe.layers.size(), 1);
}

size_t SynthesisCost(const TuneRecipe& tune, const std::vector<SoundRecipe>& instruments,
                     int sampleRate) {
  if (!(tune.bpm > 0.0f) || tune.stepsPerBeat < 1) return 0;
  size_t steps = 0;
  size_t cost = 0;
  for (const TuneTrack& track : tune.tracks) {
    const std::vector<std::string_view> tokens = TuneTokens(track.notes);
    steps = std::max(steps, tokens.size());
    const SoundRecipe* instrument = FindRecipe(instruments, track.instrument);
    if (instrument == nullptr) continue;
    // Each distinct pitch is synthesised once, and every note is added into the loop.
    std::vector<std::string_view> pitches;
    size_t notes = 0;
    for (std::string_view token : tokens) {
      if (!NoteFrequency(token)) continue;
      ++notes;
      if (std::find(pitches.begin(), pitches.end(), token) == pitches.end())
        pitches.push_back(token);
    }
    cost += pitches.size() * SynthesisCost(*instrument, sampleRate) +
            notes * Frames(*instrument, sampleRate);
  }
  const double loop =
      static_cast<double>(tune.StepSeconds()) * sampleRate * static_cast<double>(steps);
  return cost + static_cast<size_t>(std::clamp(loop, 0.0, 1e15));
}

std::vector<float> RenderTune(const TuneRecipe& tune, const std::vector<SoundRecipe>& instruments,
                              int sampleRate, const std::atomic<bool>* cancel) {
  if (!(tune.bpm > 0.0f) || tune.stepsPerBeat < 1) return {};
  size_t steps = 0;
  for (const TuneTrack& track : tune.tracks)
    steps = std::max(steps, TuneTokens(track.notes).size());
  const double stepFrames = static_cast<double>(tune.StepSeconds()) * sampleRate;
  const auto frames = static_cast<size_t>(std::llround(stepFrames * static_cast<double>(steps)));
  std::vector<float> out(frames, 0.0f);
  if (frames == 0) return out;
  for (const TuneTrack& track : tune.tracks) {
    const SoundRecipe* instrument = FindRecipe(instruments, track.instrument);
    if (instrument == nullptr) continue;
    // Each pitch is synthesised once per track however often it plays.
    std::map<std::string_view, std::vector<float>> notes;
    const std::vector<std::string_view> tokens = TuneTokens(track.notes);
    for (size_t step = 0; step < tokens.size(); ++step) {
      const std::optional<float> frequency = NoteFrequency(tokens[step]);
      if (!frequency) continue;  // a rest, or a token Problems() names
      auto [entry, fresh] = notes.try_emplace(tokens[step]);
      if (cancel != nullptr && cancel->load(std::memory_order_relaxed)) return out;
      if (fresh) {
        const float ratio =
            *frequency * std::pow(2.0f, static_cast<float>(track.transpose) / 12.0f) / kA4;
        entry->second = Synthesize(*instrument, sampleRate, ratio, cancel);
      }
      const auto offset = static_cast<size_t>(std::llround(stepFrames * static_cast<double>(step)));
      const float gain = tune.gain * track.gain;
      for (size_t i = 0; i < entry->second.size(); ++i)
        out[(offset + i) % frames] += entry->second[i] * gain;
    }
  }
  return out;
}

}  // namespace engine
