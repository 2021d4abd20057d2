#pragma once

#include <atomic>
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/audio/SoundBank.h"

namespace engine {

// The frequency of a note name such as "A4" (440 Hz), "C#5" or "Eb3"; nullopt when it is not
// one.
std::optional<float> NoteFrequency(std::string_view name);

// Renders a recipe to mono samples. `pitchRatio` scales every frequency of it (notes of an
// instrument). Noise comes from a fixed seed, so a recipe always sounds the same. A `cancel`
// flag set meanwhile is seen between layers, and the samples are then left unfinished.
std::vector<float> Synthesize(const SoundRecipe& recipe, int sampleRate, float pitchRatio = 1.0f,
                              const std::atomic<bool>* cancel = nullptr);

// How many samples synthesising a recipe writes (every layer over its sound), which bounds both
// its memory and its time; for a tune, its loop and every note it plays.
size_t SynthesisCost(const SoundRecipe& recipe, int sampleRate);
size_t SynthesisCost(const TuneRecipe& tune, const std::vector<SoundRecipe>& instruments,
                     int sampleRate);

// The whitespace-separated tokens of a track ("|" marks bars for the reader and is skipped).
std::vector<std::string_view> TuneTokens(std::string_view notes);

// Renders one loop of a tune with the instruments among `instruments`. Notes that ring past the
// loop's end wrap round to its start, so the loop joins without a gap. Tokens that are not notes
// and instruments the bank lacks are skipped (SoundBank::Problems names them).
std::vector<float> RenderTune(const TuneRecipe& tune, const std::vector<SoundRecipe>& instruments,
                              int sampleRate, const std::atomic<bool>* cancel = nullptr);

}  // namespace engine
