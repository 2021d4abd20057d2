#pragma once

#include <string_view>

#include <glm/vec3.hpp>

#include "engine/audio/Audio.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Camera;
class Transform;
template <typename T>
class TypeBuilder;
}  // namespace engine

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
  // A source at the screen's edge plays this far to its side: fully to one ear sounds like a
  // fault in the headphones, not like a place on the screen.
  static constexpr float kPanSpread = 0.8f;
  // Each landing pad further along chimes this many semitones higher.
  static constexpr int kPadSemitones = 2;
  // A cue marks a moment the player must not miss (a couples section starts, the finish line):
  // a grade's fanfare still ringing from the move before drops to this under it, or the louder
  // fanfare would hide the cue.
  static constexpr float kUnderCueGain = 0.15f;

  // The semitone step of a gem taken `sinceLast` seconds after the one before, which was at
  // `lastStep`.
  static int NextGemStep(int lastStep, double sinceLast);
  // What plays at a time scale: slow motion sounds lower, paused time leaves it as it is.
  static float PitchScaleFor(float timeScale);
  // Where a sound at `world` sits between the ears, from where `camera` draws it across the
  // screen; the centre when there is no camera or the point is behind it.
  static float PanAt(const engine::Camera* camera, const glm::vec3& world);
  // The pan of a sound from `source` as the main camera sees it; the centre without a source.
  static float PanOf(const engine::Transform* source);

  static void Describe(engine::TypeBuilder<GameAudio>& type);

  void OnFirstFrame() override;
  void OnUpdate() override;
  void OnDestroy() override;

 private:
  void StartGlide();
  void StopGlide();
  void OnGem();
  // The skater on the ice, found once the level has spawned it.
  Player* Skater();
  float PlayerPan();
  void OnPadLanding();
  // Plays a cue over whatever grade is still sounding, at its own pitch whatever the time scale.
  void PlayCue(std::string_view sound, float pan);
  // Ducked under a fanfare, silent under an ad, else full.
  void UpdateMusicGain();

  bool skating_ = false;
  engine::Ref<Player> player_;
  engine::SoundVoice glide_;
  engine::SoundVoice grade_;  // the last grade's sound, finished or not
  engine::SoundVoice cue_;    // the last cue, likewise
  int gemStep_ = -1;
  double lastGemTime_ = -1.0;
  float pitchScale_ = 1.0f;
  float duckLeft_ = 0.0f;
  float musicGain_ = 1.0f;
};
