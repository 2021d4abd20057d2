/*
 * Turns game events into sound effects and music changes. The first frame starts the menu tune and
 * subscribes to the event bus. From then on, handlers play one-shot sounds or change the shared
 * state: whether the skater is skating, the glide, grade and cue voices, the gem run and the time
 * left on the music duck. The per-frame update reads that state to set the music's gain, follow
 * the time scale and shape the glide from the skater's speed and place on the screen. Handlers
 * that need the skater look it up on demand, since it can appear after the level has started.
 */
#include "game/audio/GameAudio.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/serial/TypeBuilder.h"
#include "engine/ui/Button.h"
#include "game/core/GameEvents.h"
#include "game/skaters/Partner.h"
#include "game/skaters/Player.h"
#include "kits/ads/AdPresenter.h"
#include "kits/core/KitHost.h"

namespace {

constexpr std::string_view kGlide = "SkateGlide";
// Indexed by the move's Index; the handler checks the range, so an index past the end plays
// nothing.
constexpr std::string_view kMoveSounds[] = {"SpinWhoosh", "JumpWhoosh", "CrouchWhoosh"};
// Indexed by the reaction: perfect, good, average (also a stumble), fall.
constexpr std::string_view kReactionSounds[] = {"GradePerfect", "GradeGood", "GradeAverage",
                                                "Fall"};
constexpr std::string_view kGem = "Gem";
constexpr std::string_view kFinalJump = "FinalJump";
constexpr std::string_view kLanding = "Landing";
constexpr std::string_view kEndSpinTap = "EndSpinTap";
constexpr std::string_view kButtonTap = "ButtonTap";
constexpr std::string_view kUnlock = "UnlockFanfare";
constexpr std::string_view kMelons = "MelonSplash";
constexpr std::string_view kThrow = "Throw";
constexpr std::string_view kFinishLine = "FinishLine";
constexpr std::string_view kCouplesStart = "CouplesStart";
constexpr std::string_view kPadChime = "PadChime";

// The glide is quiet and low at a crawl and opens up towards top speed.
constexpr float kGlideGain = 0.8f;
// The pitch runs from 0.7 at rest to 1.2 at top speed. At half speed the ratio is 0.5, which gives
// a gain of 0.4 and a pitch of 0.95.
constexpr float kGlideLowestPitch = 0.7f;
constexpr float kGlidePitchRange = 0.5f;

}  // namespace

// A negative argument means there is no run to continue, so the gem starts at step 0. With gems
// 0.3 s apart the steps go 0, 1, 2 and so on, then stay at 12.
int GameAudio::NextGemStep(int lastStep, double sinceLast) {
  if (lastStep < 0 || sinceLast < 0.0 || sinceLast > kGemRunSeconds) return 0;
  return std::min(lastStep + 1, kGemRunSteps);
}

// Normal speed gives 1, half speed 0.75, and anything faster than normal still 1. Zero is a signal
// to the caller and not a pitch; a running clock gives at least 0.5.
float GameAudio::PitchScaleFor(float timeScale) {
  if (timeScale <= 0.0f) return 0.0f;  // time stands still: keep what was
  return 0.5f + 0.5f * std::min(timeScale, 1.0f);
}

// On a screen 1000 pixels wide, a point at x = 750 gives 0.8 * 0.5 = 0.4, to the right. Points
// beyond the edges are held at 0.8 to their side. The finite check is needed because clamp would
// let a NaN through.
float GameAudio::PanAt(const engine::Camera* camera, const glm::vec3& world) {
  if (camera == nullptr) return 0.0f;
  const glm::vec3 screen = camera->WorldToScreenPoint(world);
  const float width = static_cast<float>(camera->PixelSize().x);
  if (screen.z <= 0.0f || width <= 0.0f || !std::isfinite(screen.x)) return 0.0f;
  return kPanSpread * std::clamp(2.0f * screen.x / width - 1.0f, -1.0f, 1.0f);
}

float GameAudio::PanOf(const engine::Transform* source) {
  if (source == nullptr) return 0.0f;
  return PanAt(engine::Camera::Main(), source->position());
}

void GameAudio::Describe(engine::TypeBuilder<GameAudio>& /*type*/) {}

void GameAudio::OnFirstFrame() {
  // The tune and the button clicks are set up before the bus is checked, so they work without one.
  engine::Audio::PlayMusic(kMenuTune);
  engine::ui::Button::SetClickFeedback([] { engine::Audio::Play(kButtonTap); });
  if (!GameEvents::IsInitialized()) return;
  // Not tied to this object: the next scene's bus ends these subscriptions, and a destroyed
  // GameAudio hears nothing more.
  const engine::Ref<GameAudio> self(this);
  GameEvents::Receive<GameEvents::ActivityStart>().Subscribe([self](const auto&) {
    if (self) self->StartGlide();
  });
  GameEvents::Receive<GameEvents::ShowHome>().Subscribe([self](const auto&) {
    if (!self) return;
    self->StopGlide();
    engine::Audio::PlayMusic(kMenuTune);
  });
  GameEvents::Receive<GameEvents::ActivityComplete>().Subscribe([self](const auto&) {
    if (!self) return;
    self->StopGlide();
    engine::Audio::PlayMusic(kMenuTune);
  });
  GameEvents::Receive<GameEvents::MoveStarted>().Subscribe([self](const auto& record) {
    // A skater that is not a Player makes no move sound. The cast also turns away an empty
    // reference, so the dereference below has an object.
    if (!self || dynamic_cast<const Player*>(record.Skater.Get()) == nullptr) return;
    if (record.Index >= 0 && record.Index < static_cast<int>(std::size(kMoveSounds)))
      engine::Audio::Play(kMoveSounds[record.Index], {.pan = PanOf(record.Skater->transform())});
  });
  GameEvents::Receive<GameEvents::ShowReaction>().Subscribe([self](const auto& record) {
    if (!self) return;
    // The voice is kept so that a later cue can lower a grade that is still ringing.
    if (record.index >= 0 && record.index < static_cast<int>(std::size(kReactionSounds)))
      self->grade_ = engine::Audio::Play(kReactionSounds[record.index], {.pan = self->PlayerPan()});
  });
  GameEvents::Receive<GameEvents::GemPickedUp>().Subscribe([self](const auto&) {
    if (self) self->OnGem();
  });
  GameEvents::Receive<GameEvents::OnFinalJump>().Subscribe([self](const auto&) {
    if (!self) return;
    self->StopGlide();
    engine::Audio::Play(kFinalJump, {.pan = self->PlayerPan()});
  });
  GameEvents::Receive<GameEvents::ActivitySatisfied>().Subscribe([self](const auto&) {
    if (self) self->OnPadLanding();
  });
  GameEvents::Receive<GameEvents::EndSpinTap>().Subscribe([self](const auto&) {
    if (self) engine::Audio::Play(kEndSpinTap, {.pan = self->PlayerPan()});
  });
  GameEvents::Receive<GameEvents::FinishLineReached>().Subscribe([self](const auto&) {
    if (self) self->PlayCue(kFinishLine, self->PlayerPan());
  });
  GameEvents::Receive<GameEvents::CouplesStart>().Subscribe([self](const auto&) {
    if (!self) return;
    Player* skater = self->Skater();
    const ::Partner* partner = skater != nullptr ? skater->Partner() : nullptr;
    self->PlayCue(kCouplesStart,
                  partner != nullptr ? PanOf(partner->transform()) : self->PlayerPan());
  });
  GameEvents::Receive<GameEvents::NewUnlock>().Subscribe([self](const auto&) {
    if (!self) return;
    engine::Audio::Play(kUnlock);
    // Set before the gain is worked out, so the music drops together with the fanfare and not a
    // frame later.
    self->duckLeft_ = kDuckSeconds;
    self->UpdateMusicGain();
  });
  GameEvents::Receive<GameEvents::MelonsSplashed>().Subscribe([self](const auto&) {
    if (self) engine::Audio::Play(kMelons, {.pan = self->PlayerPan()});
  });
  GameEvents::Receive<GameEvents::PartnerThrown>().Subscribe([self](const auto&) {
    if (self) engine::Audio::Play(kThrow, {.pan = self->PlayerPan()});
  });
}

// A level starts with a fresh gem run, however recent the last gem was. The glide starts silent,
// and OnUpdate raises it once it knows the skater's speed.
void GameAudio::StartGlide() {
  skating_ = true;
  gemStep_ = -1;
  engine::Audio::PlayMusic(kPlayTune);
  if (!glide_) glide_ = engine::Audio::Play(kGlide, {.gain = 0.0f, .pan = 0.0f, .pitch = 1.0f});
}

void GameAudio::StopGlide() {
  // Must be cleared along with the voice: while it is set, OnUpdate starts a new glide whenever it
  // finds none.
  skating_ = false;
  engine::Audio::Stop(glide_);
  glide_ = {};
}

// Searches again as long as the reference is empty, and returns null while no skater is found, so
// callers have to check.
Player* GameAudio::Skater() {
  if (!player_ && gameObject() != nullptr && gameObject()->scene() != nullptr)
    player_ = Player::OnIce(*gameObject()->scene());
  return player_.Get();
}

float GameAudio::PlayerPan() {
  Player* skater = Skater();
  return skater != nullptr ? PanOf(skater->transform()) : 0.0f;
}

void GameAudio::OnPadLanding() {
  const float pan = PlayerPan();
  engine::Audio::Play(kLanding, {.pan = pan});
  // The pad the final jump came down on: further is better, and sounds brighter.
  Player* skater = Skater();
  // Pad 3 is 6 semitones up, a pitch of about 1.41. A negative count or a missing skater gives the
  // plain chime.
  const int pad = skater != nullptr ? std::max(skater->multPoints, 0) : 0;
  engine::Audio::Play(
      kPadChime,
      {.pan = pan, .pitch = std::pow(2.0f, static_cast<float>(kPadSemitones * pad) / 12.0f)});
}

// Dividing by the current scale cancels the slowdown: at half speed the scale is 0.75 and the cue
// is played at 1.33. pitchScale_ starts at 1 and takes only positive values, so the division
// holds.
void GameAudio::PlayCue(std::string_view sound, float pan) {
  // A voice that has ended ignores the change.
  engine::Audio::SetGain(grade_, kUnderCueGain);
  // A cue keeps its own pitch in slow motion: it marks the moment, it is not part of the scene
  // that time slows down.
  cue_ = engine::Audio::Play(sound, {.pan = pan, .pitch = 1.0f / pitchScale_});
}

void GameAudio::OnGem() {
  const double now = engine::Time::GameTime();
  // Before the first gem there is no time to measure from, so -1 is passed and the run starts at
  // step 0. The gap is in game time, so slow motion gives the player longer to keep a run going.
  gemStep_ = NextGemStep(gemStep_, lastGemTime_ < 0.0 ? -1.0 : now - lastGemTime_);
  lastGemTime_ = now;
  // Gems are taken where the skater is.
  engine::Audio::Play(kGem, {.gain = 1.0f,
                             .pan = PlayerPan(),
                             .pitch = std::pow(2.0f, static_cast<float>(gemStep_) / 12.0f)});
}

void GameAudio::UpdateMusicGain() {
  kits::KitHost* host = kits::KitHost::Current();
  const bool adUp = host != nullptr && host->Ads().Showing();
  // An ad silences the music even during a duck.
  const float gain = adUp ? 0.0f : (duckLeft_ > 0.0f ? kDuckGain : 1.0f);
  // Exact comparison works here because the gain is one of three constants, and it keeps the bus
  // from being set again every frame.
  if (gain == musicGain_) return;
  musicGain_ = gain;
  engine::Audio::SetBusGain(engine::AudioBus::Music, gain);
}

void GameAudio::OnUpdate() {
  // Real time: a fanfare or an ad plays while the game's time may stand still.
  duckLeft_ = std::max(0.0f, duckLeft_ - engine::Time::UnscaledDeltaTime());
  UpdateMusicGain();
  const float scale = PitchScaleFor(engine::Time::TimeScale());
  // A scale of zero means time stands still, and the last pitch stays in force.
  if (scale > 0.0f && scale != pitchScale_) {
    pitchScale_ = scale;
    engine::Audio::SetPitchScale(scale);
    // A cue still sounding when the time scale changes has to be corrected again, or it would bend
    // with everything else.
    engine::Audio::SetPitch(cue_, 1.0f / scale);
  }
  if (!skating_) return;
  // The glide may have been asked for before its loop was synthesised.
  if (!glide_) glide_ = engine::Audio::Play(kGlide, {.gain = 0.0f, .pan = 0.0f, .pitch = 1.0f});
  // The player is spawned with the level, a frame or more after it starts.
  if (!player_) player_ = Player::OnIce(*gameObject()->scene());
  // Both lookups above are repeated on the next frame, so a late skater or loop only delays the
  // glide.
  if (!player_ || !glide_) return;
  // The floor of 1 keeps the division below from meeting a top speed of zero.
  const float top = std::max(player_->MAXSpeed(), 1.0f);
  // Paused, the skater stands still for the ear too.
  const bool still = player_->Fallen() || engine::Time::Held();
  const float ratio = still ? 0.0f : std::clamp(player_->Speed() / top, 0.0f, 1.0f);
  engine::Audio::SetGain(glide_, kGlideGain * ratio);
  engine::Audio::SetPitch(glide_, kGlideLowestPitch + kGlidePitchRange * ratio);
  engine::Audio::SetPan(glide_, PanOf(player_->transform()));
}

void GameAudio::OnDestroy() {
  StopGlide();
  // The click feedback belongs to the Button class and not to this object, so it has to be taken
  // back by hand.
  engine::ui::Button::SetClickFeedback(nullptr);
}
