#pragma once

#include <string_view>

#include "engine/audio/Audio.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
template <typename T>
class TypeBuilder;
}

class Player;

// The game's sound: it listens to the bus and plays the sound bank's effects at the moments
// they mark, keeps the skate glide following the player's speed, lowers the pitch of what plays
// in slow motion, and picks the menu or the play tune.
class GameAudio : public engine::Component {
 public:
  static constexpr std::string_view kMenuTune = "MenuTune";
  static constexpr std::string_view kPlayTune = "PlayTune";
  // Gems taken closer together than this climb in pitch, a semitone each, up to an octave.
  static constexpr float kGemRunSeconds = 0.6f;
  static constexpr int kGemRunSteps = 12;
  // The music drops to this under the unlock fanfare, for this long (real time).
  static constexpr float kDuckGain = 0.25f;
  static constexpr float kDuckSeconds = 1.5f;

  // The semitone step of a gem taken `sinceLast` seconds after the one before, which was at
  // `lastStep`.
  static int NextGemStep(int lastStep, double sinceLast);
  // What plays at a time scale: slow motion sounds lower, paused time leaves it as it is.
  static float PitchScaleFor(float timeScale);

  static void Describe(engine::TypeBuilder<GameAudio>& type);

  void OnFirstFrame() override;
  void OnUpdate() override;
  void OnDestroy() override;

 private:
  void StartGlide();
  void StopGlide();
  void OnGem();
  // Ducked under a fanfare, silent under an ad, else full.
  void UpdateMusicGain();

  bool skating_ = false;
  engine::Ref<Player> player_;
  engine::SoundVoice glide_;
  int gemStep_ = -1;
  double lastGemTime_ = -1.0;
  float pitchScale_ = 1.0f;
  float duckLeft_ = 0.0f;
  float musicGain_ = 1.0f;
};
