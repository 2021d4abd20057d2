/*
 * Checks the sound synthesizer by measuring what it renders instead of comparing stored samples,
 * and checks that a sound bank reports its faulty recipes. Small builders make recipes with a flat
 * envelope, Synthesize or RenderTune turns them into float samples, and helpers reduce those to a
 * crossing rate, a spectral centroid or a peak that can be held against bounds. The bank tests
 * build a bank in code, load the shipped one, or patch one value into a JSON document, then look
 * at what Problems() returns. Those that load or read a bank first register the audio types with
 * the shared default registry.
 */
#include "engine/audio/Synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "engine/serial/DocumentReader.h"
#include "engine/serial/Registry.h"
#include "engine/serial/Resources.h"

namespace engine {
namespace {

// Divides evenly by the fractions the tests slice a second into, such as 64, 20, 16 and 8, so
// window edges fall on whole samples. Keep that if the rate changes.
constexpr int kRate = 48000;

// Upward zero crossings per second: the fundamental of a clean tone, and a rough measure of
// brightness for noise.
float CrossingRate(const std::vector<float>& samples, size_t from, size_t to) {
  // The resolution depends on the window: one crossing counts as 1 Hz over a full second but as 10
  // Hz over a tenth. The callers' tolerances are sized to that. An empty range would divide by
  // zero.
  int crossings = 0;
  for (size_t i = from + 1; i < to; ++i)
    if (samples[i - 1] < 0.0f && samples[i] >= 0.0f) ++crossings;
  return static_cast<float>(crossings) * kRate / static_cast<float>(to - from);
}

// The amplitude-weighted mean frequency of a sound, from a plain DFT over 64 Hz bins.
float SpectralCentroid(const std::vector<float>& samples) {
  // 48000 / 64 is 750 samples, which is what makes each DFT bin 64 Hz wide. Samples after the last
  // full window are ignored, and a sound shorter than one window yields 0.
  const size_t window = kRate / 64;
  double weighted = 0.0;
  double total = 0.0;
  for (size_t start = 0; start + window <= samples.size(); start += window) {
    // Bin 0 is skipped because a constant offset has no pitch. The top bin is 186, so nothing
    // above 11904 Hz is counted.
    for (size_t bin = 1; bin < window / 4; ++bin) {
      double re = 0.0;
      double im = 0.0;
      for (size_t n = 0; n < window; ++n) {
        const double angle = 2.0 * 3.14159265358979 * static_cast<double>(bin * n) / window;
        re += samples[start + n] * std::cos(angle);
        im -= samples[start + n] * std::sin(angle);
      }
      // Magnitudes are summed across windows without normalising, so loud moments weigh more than
      // quiet ones.
      const double magnitude = std::sqrt(re * re + im * im);
      weighted += magnitude * static_cast<double>(bin) * 64.0;
      total += magnitude;
    }
  }
  // Silence has no total to divide by and is given a centroid of 0.
  return total > 0.0 ? static_cast<float>(weighted / total) : 0.0f;
}

// With no attack, decay or release and full sustain, the envelope stays out of the measurement.
// Tests then set just the fields they study.
SynthLayer Flat(Waveform wave, float frequency) {
  SynthLayer layer;
  layer.wave = wave;
  layer.frequency = frequency;
  layer.attack = 0.0f;
  layer.decay = 0.0f;
  layer.sustain = 1.0f;
  layer.release = 0.0f;
  return layer;
}

SoundRecipe Recipe(std::vector<SynthLayer> layers, float seconds = 1.0f) {
  SoundRecipe recipe;
  recipe.name = "Test";
  recipe.seconds = seconds;
  recipe.layers = std::move(layers);
  return recipe;
}

// The accepted names pin equal temperament around A4: C4 is nine semitones down, 440 * 2^(-9/12) =
// 261.626. The rejected ones cover a letter past G, a missing octave, octave 9, lower case,
// trailing text and the rest mark.
TEST(Synth, NoteNames) {
  struct Case {
    const char* name;
    std::optional<float> hz;
  };
  const Case cases[] = {{"A4", 440.0f},       {"A5", 880.0f},       {"C4", 261.626f},
                        {"C#4", 277.183f},    {"Bb3", 233.082f},    {"G2", 97.999f},
                        {"H4", std::nullopt}, {"A", std::nullopt},  {"A#", std::nullopt},
                        {"A9", std::nullopt}, {"a4", std::nullopt}, {"C4x", std::nullopt},
                        {".", std::nullopt}};
  for (const Case& c : cases) {
    const std::optional<float> hz = NoteFrequency(c.name);
    // Must stop the test on a mismatch, since the block below dereferences both optionals after
    // checking one.
    ASSERT_EQ(hz.has_value(), c.hz.has_value()) << c.name;
    if (hz) {
      EXPECT_NEAR(*hz, *c.hz, 0.01f) << c.name;
    }
  }
}

TEST(Synth, OscillatorsSoundAtTheirFrequencyAndSweepToTheEnd) {
  for (Waveform wave : {Waveform::Sine, Waveform::Triangle, Waveform::Square, Waveform::Saw}) {
    const std::vector<float> tone = Synthesize(Recipe({Flat(wave, 440.0f)}), kRate);
    ASSERT_EQ(tone.size(), static_cast<size_t>(kRate));
    EXPECT_NEAR(CrossingRate(tone, 0, tone.size()), 440.0f, 3.0f) << static_cast<int>(wave);
    // The last argument multiplies pitch, so 2 turns 440 Hz into 880 Hz.
    const std::vector<float> octave = Synthesize(Recipe({Flat(wave, 440.0f)}), kRate, 2.0f);
    EXPECT_NEAR(CrossingRate(octave, 0, octave.size()), 880.0f, 3.0f) << static_cast<int>(wave);
  }
  SynthLayer sweep = Flat(Waveform::Sine, 220.0f);
  sweep.frequencyEnd = 880.0f;
  const std::vector<float> rising = Synthesize(Recipe({sweep}), kRate);
  // The bounds leave room for the sweep's movement inside each window. A linear sweep from 220 to
  // 880 Hz averages 253 Hz over the first tenth and 847 Hz over the last.
  EXPECT_LT(CrossingRate(rising, 0, kRate / 10), 260.0f);
  EXPECT_GT(CrossingRate(rising, kRate * 9 / 10, kRate), 800.0f);
}

TEST(Synth, EnvelopesStartAndEndAtSilence) {
  // A square wave holds a near constant magnitude, so the absolute sample value shows the envelope
  // directly.
  SynthLayer layer = Flat(Waveform::Square, 300.0f);
  layer.attack = 0.01f;
  layer.decay = 0.05f;
  layer.sustain = 0.5f;
  layer.release = 0.05f;
  const std::vector<float> sound = Synthesize(Recipe({layer}, 0.3f), kRate);
  EXPECT_LT(std::fabs(sound.front()), 0.01f);
  EXPECT_LT(std::fabs(sound.back()), 0.01f);
  float peak = 0.0f;
  float sustained = 0.0f;
  for (size_t i = 0; i < sound.size(); ++i) {
    // The first 0.05 s contains the top of the attack at 0.01 s. The sustain is read from 0.1 to
    // 0.2 s, after attack and decay end at 0.06 s and well before the closing 0.05 s release.
    if (i < kRate / 20) peak = std::max(peak, std::fabs(sound[i]));
    if (i > kRate / 10 && i < kRate / 5) sustained = std::max(sustained, std::fabs(sound[i]));
  }
  EXPECT_GT(peak, 0.9f);
  EXPECT_NEAR(sustained, 0.5f, 0.08f);
}

TEST(Synth, FiltersShapeTheBrightnessOfNoise) {
  SynthLayer low = Flat(Waveform::Noise, 0.0f);
  low.filter = FilterKind::LowPass;
  low.cutoff = 500.0f;
  // Copied once the low-pass is set, so both filter fields have to be overridden.
  SynthLayer high = low;
  high.filter = FilterKind::HighPass;
  high.cutoff = 5000.0f;
  const std::vector<float> dull = Synthesize(Recipe({low}), kRate);
  const std::vector<float> bright = Synthesize(Recipe({high}), kRate);
  const std::vector<float> raw = Synthesize(Recipe({Flat(Waveform::Noise, 0.0f)}), kRate);
  EXPECT_LT(CrossingRate(dull, 0, dull.size()), 1000.0f);
  EXPECT_GT(CrossingRate(bright, 0, bright.size()), 5000.0f);
  EXPECT_LT(CrossingRate(dull, 0, dull.size()), CrossingRate(raw, 0, raw.size()));
}

// A loop is heard end to start; its wrap must be no bigger a step than the sound's own.
TEST(Synth, ALoopJoinsWithoutAJump) {
  // Low-passed noise moves little from sample to sample, which keeps the largest inner step small
  // and makes the comparison strict. Raw noise would hide a bad join among its own big steps.
  SynthLayer layer = Flat(Waveform::Noise, 0.0f);
  layer.filter = FilterKind::LowPass;
  layer.cutoff = 400.0f;
  SoundRecipe recipe = Recipe({layer}, 0.5f);
  recipe.loop = true;
  const std::vector<float> loop = Synthesize(recipe, kRate);
  float largest = 0.0f;
  for (size_t i = 1; i < loop.size(); ++i)
    largest = std::max(largest, std::fabs(loop[i] - loop[i - 1]));
  EXPECT_LE(std::fabs(loop.front() - loop.back()), largest);
}

TEST(Synth, TunesLastTheirStepsAndWrapNotesRoundTheLoop) {
  SoundRecipe instrument = Recipe({Flat(Waveform::Sine, 440.0f)}, 0.2f);
  instrument.name = "Tone";
  TuneRecipe tune;
  tune.bpm = 120.0f;
  tune.stepsPerBeat = 4;  // 0.125 s a step
  TuneTrack track;
  track.instrument = "Tone";
  // The bar mark takes no step, so this is three rests and a note: four steps of 0.125 s, a loop
  // of 0.5 s or 24000 samples.
  track.notes = ". . | . A5";
  tune.tracks = {track};
  const std::vector<float> loop = RenderTune(tune, {instrument}, kRate);
  ASSERT_EQ(loop.size(), static_cast<size_t>(kRate / 2));
  // The only note starts on the last step and rings on into the loop's start, an octave up.
  const size_t lastStep = kRate * 3 / 8;
  // Exactly zero, not nearly: no note reaches this sample, so nothing may be mixed into it.
  EXPECT_EQ(loop[lastStep - 1], 0.0f);
  EXPECT_NEAR(CrossingRate(loop, lastStep, loop.size()), 880.0f, 20.0f);
  // The 0.2 s note starts 0.125 s before the loop's end, so 0.075 s of it wraps to the start. The
  // 0.0625 s window lies inside that tail, and the sample at 0.25 s checked next lies past it.
  EXPECT_NEAR(CrossingRate(loop, 0, kRate / 16), 880.0f, 30.0f);
  EXPECT_EQ(loop[kRate / 4], 0.0f);
}

TEST(SoundBank, ProblemsNameWhereTheyAre) {
  SoundBank bank;
  bank.sounds = {Recipe({Flat(Waveform::Sine, 440.0f)}), Recipe({}, 0.0f)};
  bank.sounds[1].name = "Test";
  TuneRecipe tune;
  tune.name = "Tune";
  tune.tracks = {TuneTrack{"Test", "A4 . H4", 1.0f, 0}, TuneTrack{"Nothing", "A4", 1.0f, 0}};
  // Copied before the tempo changes, then given one valid track, so its tempo is its only fault.
  // At 0.01 beats a minute a single beat lasts 6000 s.
  TuneRecipe slow = tune;
  slow.bpm = 0.01f;
  slow.tracks = {TuneTrack{"Test", "A4", 1.0f, 0}};
  bank.tunes = {tune, slow};
  const std::vector<std::string> problems = bank.Problems();
  // The order matters as well as the text: sounds come before tunes, each by index. Entries are
  // prefixes, so wording after them is free to change.
  const std::vector<std::string> expected = {
      "/sounds/1/name: \"Test\" is already a sound's name",
      "/sounds/1/seconds",
      "/sounds/1/layers: a sound needs a layer",
      "/tunes/0/tracks/0/notes: \"H4\" is not a note",
      "/tunes/0/tracks/1/instrument: no sound is named \"Nothing\"",
      "/tunes/1/bpm: its loop would last longer than a minute",
  };
  // Guards the loop below, which indexes problems by the expected count.
  ASSERT_EQ(problems.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i)
    EXPECT_TRUE(problems[i].starts_with(expected[i])) << problems[i];
}

// The three grades must be told apart by ear: perfect the brightest, each clearly apart.
TEST(SoundBank, TheShippedBankBuildsAndItsGradesDiffer) {
  // Types must be registered and the content root set before the load. Registration is repeated on
  // the same registry by the parameterised test, so it has to tolerate being called again.
  RegisterAudioTypes(Registry::Default());
  Resources::SetContentRoot(AXEL_ASSETS_DIR);
  const Ref<SoundBank> bank = Resources::Load<SoundBank>("Audio/SoundBank");
  ASSERT_TRUE(bank);
  EXPECT_EQ(bank->Problems(), std::vector<std::string>{});
  std::vector<float> centroids;
  for (const char* name : {"GradePerfect", "GradeGood", "GradeAverage"}) {
    const SoundRecipe* recipe = bank->FindSound(name);
    ASSERT_NE(recipe, nullptr) << name;
    centroids.push_back(SpectralCentroid(Synthesize(*recipe, kRate)));
  }
  // The indexes follow the name list above. If the average grade sat at 1000 Hz, the good one
  // would need more than 1250 Hz and the perfect one more than 1562.5 Hz.
  EXPECT_GT(centroids[0], 1.25f * centroids[1]);
  EXPECT_GT(centroids[1], 1.25f * centroids[2]);
}

// A bank of two sounds and a tune played on the second, with one hostile value put in at a
// JSON pointer: that recipe alone is named, at that place, and left out; the rest still build,
// to samples that are all numbers.
struct HostileRecipe {
  // Becomes the suffix of the generated test name, so it must be unique and made of letters,
  // digits or underscores.
  const char* name;
  // Relative to the document's "fields" object. It may point at a member the base document lacks,
  // such as sustain, which the assignment then creates.
  const char* pointer;
  // JSON text that is parsed before use, so a string value needs its own inner quotes.
  const char* value;
  const char* named;  // the pointer the one line starts with
};

class SoundBankHostile : public testing::TestWithParam<HostileRecipe> {};

// Faults must surface through Problems() even when the value cannot be held by the field's type at
// all, as with text for a frequency. The read itself still has to return a bank.
TEST_P(SoundBankHostile, OneLineNamesTheRecipeAndTheRestBuild) {
  const HostileRecipe& c = GetParam();
  RegisterAudioTypes(Registry::Default());
  Json document = Json::parse(R"({"type": "SoundBank", "fields": {
    "sounds": [
      {"name": "Hit", "seconds": 0.1, "layers": [{"wave": "Saw", "frequency": 300,
        "vibratoHz": 6, "vibratoDepth": 0.01, "filter": "LowPass", "cutoff": 2000}]},
      {"name": "Pluck", "seconds": 0.1, "layers": [{"frequency": 440, "length": 0.05}]}],
    "tunes": [{"name": "Tune", "bpm": 120, "tracks": [{"instrument": "Pluck", "notes": "A4 C5"}]}]
  }})");
  document["fields"][Json::json_pointer(c.pointer)] = Json::parse(c.value);
  ReadContext context(Registry::Default(), {"asset", "Audio/SoundBank", {}});
  const std::unique_ptr<Object> read = DocumentReader(context).ReadAsset(document);
  ASSERT_NE(read, nullptr) << "the bank is read though a recipe is not: " << context.ErrorLine();
  // A reference into the object that read owns, so read must outlive it.
  const auto& bank = dynamic_cast<const SoundBank&>(*read);
  const std::vector<std::string> problems = bank.Problems();
  // Exactly one line: the tune plays Pluck and not Hit, so dropping the faulty sound must not
  // cause a second complaint about a missing instrument.
  ASSERT_EQ(problems.size(), 1u) << testing::PrintToString(problems);
  // The added colon makes the pointer match in full. Without it "/sounds/0" would also accept a
  // complaint about "/sounds/0/gain".
  EXPECT_TRUE(problems[0].starts_with(std::string(c.named) + ":")) << problems[0];
  const bool tuneFaulty = std::string_view(c.named).starts_with("/tunes");
  // Looked up by name because leaving out the first sound may shift the indexes.
  const SoundRecipe* pluck = bank.FindSound("Pluck");
  ASSERT_NE(pluck, nullptr);
  for (float sample : Synthesize(*pluck, kRate))
    ASSERT_TRUE(std::isfinite(sample));
  // A faulty tune is left out of the bank, so tunes[0] is there to render only when the fault lies
  // in a sound.
  if (!tuneFaulty) {
    for (float sample : RenderTune(bank.tunes[0], bank.sounds, kRate))
      ASSERT_TRUE(std::isfinite(sample));
  }
}

// Each kind of fault needs its own row: finite numbers out of range, 1e39 which overflows a float
// while 3e38 still fits, the wrong JSON type, an unknown enum name, and a whole recipe that is not
// an object.
INSTANTIATE_TEST_SUITE_P(
    Values, SoundBankHostile,
    testing::Values(HostileRecipe{"HugeVibrato", "/sounds/0/layers/0/vibratoHz", "3e38",
                                  "/sounds/0/layers/0/vibratoHz"},
                    HostileRecipe{"DeepVibrato", "/sounds/0/layers/0/vibratoDepth", "2",
                                  "/sounds/0/layers/0/vibratoDepth"},
                    HostileRecipe{"HugeLength", "/sounds/0/layers/0/length", "3e38",
                                  "/sounds/0/layers/0/length"},
                    HostileRecipe{"BeyondAFloat", "/sounds/0/layers/0/attack", "1e39",
                                  "/sounds/0/layers/0/attack"},
                    HostileRecipe{"NegativeSustain", "/sounds/0/layers/0/sustain", "-1",
                                  "/sounds/0/layers/0/sustain"},
                    HostileRecipe{"LoudGain", "/sounds/0/gain", "1e30", "/sounds/0/gain"},
                    HostileRecipe{"HugeCutoff", "/sounds/0/layers/0/cutoffEnd", "1e30",
                                  "/sounds/0/layers/0/cutoffEnd"},
                    HostileRecipe{"ZeroResonance", "/sounds/0/layers/0/resonance", "-5",
                                  "/sounds/0/layers/0/resonance"},
                    HostileRecipe{"WronglyTyped", "/sounds/0/layers/0/frequency", "\"high\"",
                                  "/sounds/0/layers/0/frequency"},
                    HostileRecipe{"UnknownWave", "/sounds/0/layers/0/wave", "\"Sinus\"",
                                  "/sounds/0/layers/0/wave"},
                    HostileRecipe{"NotARecipe", "/sounds/0", "5", "/sounds/0"},
                    HostileRecipe{"FastTempo", "/tunes/0/bpm", "1e30", "/tunes/0/bpm"},
                    HostileRecipe{"ManyStepsABeat", "/tunes/0/stepsPerBeat", "2147483647",
                                  "/tunes/0/stepsPerBeat"},
                    HostileRecipe{"FarTranspose", "/tunes/0/tracks/0/transpose", "1000",
                                  "/tunes/0/tracks/0/transpose"},
                    HostileRecipe{"TuneWronglyTyped", "/tunes/0/tracks", "{}", "/tunes/0/tracks"}),
    [](const auto& info) { return std::string(info.param.name); });

// Returns 0 for an empty vector as well as for silence, so a cancelled synthesis passes whether it
// gives back no samples or only zeros.
float Peak(const std::vector<float>& samples) {
  float peak = 0.0f;
  for (float sample : samples)
    peak = std::max(peak, std::fabs(sample));
  return peak;
}

TEST(Synth, ACancelledSynthesisStopsBetweenLayers) {
  SoundRecipe recipe = Recipe({Flat(Waveform::Sine, 440.0f), Flat(Waveform::Saw, 220.0f)});
  std::atomic<bool> cancel{false};
  // Run first with the flag clear, to show that merely passing a flag does not silence the sound.
  EXPECT_GT(Peak(Synthesize(recipe, kRate, 1.0f, &cancel)), 0.1f);
  cancel = true;
  EXPECT_EQ(Peak(Synthesize(recipe, kRate, 1.0f, &cancel)), 0.0f) << "no layer after the cancel";
}

}  // namespace
}  // namespace engine
