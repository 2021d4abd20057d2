/*
 * Mixes playing sounds into interleaved stereo blocks. Control calls such as Play and SetGain only
 * queue a command; Mix empties the queue before it produces a block, so voices and gains change
 * between blocks, in the order sent. Each voice is resampled into its bus's scratch buffer, then
 * bus and master gains scale the sum, which is clamped to full scale. Level changes go through
 * ramps, and a voice pushed out of its slot fades in a separate pool of tails.
 */
#include "engine/audio/Mixer.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <span>

namespace engine {
namespace {

// Voices are mixed in chunks of this many frames into per-bus scratch buffers, which keeps
// the scratch space fixed whatever block size the device asks for.
constexpr int kChunkFrames = 256;
// Synthesised samples stay near full scale; far past it is a fault, not a loud sound.
constexpr float kLoudestSample = 64.0f;

// Mix reads buffer 0 as the effects and buffer 1 as the music, so the enum's values have to keep
// that order.
size_t BusIndex(AudioBus bus) {
  return static_cast<size_t>(bus);
}

}  // namespace

// Maps pan from [-1, 1] to an angle from 0 to a quarter turn. The squares of the two gains add up
// to 1, so loudness holds across the sweep: pan 0 gives about 0.707 on both sides, pan -1 gives 1
// and 0.
PanGains EqualPowerPan(float pan) {
  const float angle = (std::clamp(pan, -1.0f, 1.0f) + 1.0f) * std::numbers::pi_v<float> / 4.0f;
  return {std::cos(angle), std::sin(angle)};
}

// The step starts from the present value, not the old target, so a ramp aimed anew halfway goes on
// without a jump.
void Mixer::Ramp::Set(float to, int rampFrames) {
  target = to;
  step = (target - value) / static_cast<float>(std::max(rampFrames, 1));
}

Mixer::Mixer(int sampleRate, size_t queueCapacity)
    : sampleRate_(sampleRate),
      rampFrames_(std::max(1, static_cast<int>(kRampSeconds * static_cast<float>(sampleRate)))),
      queue_(queueCapacity) {
  for (size_t i = 0; i < widthFrames_.size(); ++i)
    widthFrames_[i] = static_cast<double>(kWidthDelays[i]) * sampleRate;
  // One-pole high-pass: y[n] = c * (y[n-1] + x[n] - x[n-1]).
  const float rc = 1.0f / (2.0f * std::numbers::pi_v<float> * kSideCutoffHz);
  const float dt = 1.0f / static_cast<float>(std::max(sampleRate, 1));
  sideCoefficient_ = rc / (rc + dt);
  master_.Jump(1.0f);
  for (Ramp& gain : busGain_)
    gain.Jump(1.0f);
}

// A full queue loses the command and counts the loss instead of waiting for room.
bool Mixer::Send(const Command& command) {
  if (queue_.TryPush(command)) return true;
  dropped_.fetch_add(1, std::memory_order_relaxed);
  return false;
}

// The id is chosen here, before the voice exists, so the caller can send further commands at once;
// they queue behind this one. Id 0 marks a free slot and a failed start, hence the counter wraps
// to 1. Only the pointer to the samples travels, so they must stay in place until the voice and
// its tail have ended.
uint32_t Mixer::Play(SoundSamples sound, const VoiceSettings& settings) {
  if (sound.data == nullptr || sound.frames == 0) return 0;
  const uint32_t id = nextId_;
  nextId_ = nextId_ == UINT32_MAX ? 1 : nextId_ + 1;
  Command command;
  command.kind = CommandKind::Play;
  command.voice = id;
  command.sound = sound;
  command.settings = settings;
  return Send(command) ? id : 0;
}

bool Mixer::Send(CommandKind kind, uint32_t voice, float value, AudioBus bus) {
  Command command;
  command.kind = kind;
  command.voice = voice;
  command.value = value;
  command.bus = bus;
  return Send(command);
}

// As with the other setters, true means the command was queued, not that the voice still plays.
bool Mixer::SetGain(uint32_t voice, float gain) {
  return Send(CommandKind::Gain, voice, gain);
}
bool Mixer::SetPan(uint32_t voice, float pan) {
  return Send(CommandKind::Pan, voice, pan);
}
bool Mixer::SetPitch(uint32_t voice, float pitch) {
  return Send(CommandKind::Pitch, voice, pitch);
}
bool Mixer::Stop(uint32_t voice) {
  return Send(CommandKind::Stop, voice);
}
bool Mixer::StopAll() {
  return Send(CommandKind::StopAll);
}
bool Mixer::SetMasterGain(float gain) {
  return Send(CommandKind::MasterGain, 0, gain);
}
bool Mixer::SetBusGain(AudioBus bus, float gain) {
  return Send(CommandKind::BusGain, 0, gain, bus);
}
bool Mixer::SetBusPitch(AudioBus bus, float pitch) {
  return Send(CommandKind::BusPitch, 0, pitch, bus);
}

// Searches the main slots only, so a voice moved to the tails can no longer be reached by its id.
Mixer::Voice* Mixer::Find(uint32_t id) {
  if (id == 0) return nullptr;
  for (Voice& voice : voices_)
    if (voice.id == id) return &voice;
  return nullptr;
}

const Mixer::Voice* Mixer::Find(uint32_t id) const {
  return const_cast<Mixer*>(this)->Find(id);
}

void Mixer::Aim(Voice& voice) {
  const PanGains pan = EqualPowerPan(voice.pan);
  voice.left.Set(voice.gain * pan.left, rampFrames_);
  voice.right.Set(voice.gain * pan.right, rampFrames_);
}

// Copies the voice with its position and filter state into a free tail, or over the quietest one,
// judged by its louder side. The caller must overwrite the original slot, or the voice would sound
// twice.
void Mixer::Retire(Voice& voice) {
  auto tail = std::find_if(tails_.begin(), tails_.end(), [](const Voice& v) { return v.id == 0; });
  if (tail == tails_.end()) {
    tail = std::min_element(tails_.begin(), tails_.end(), [](const Voice& a, const Voice& b) {
      return std::max(a.left.value, a.right.value) < std::max(b.left.value, b.right.value);
    });
  }
  *tail = voice;
  // A voice already fading keeps its ramp; setting it again would stretch the fade.
  if (!tail->stopping) {
    tail->stopping = true;
    tail->left.Set(0.0f, rampFrames_);
    tail->right.Set(0.0f, rampFrames_);
  }
}

void Mixer::Apply(const Command& command) {
  switch (command.kind) {
    case CommandKind::Play: {
      auto slot =
          std::find_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.id == 0; });
      if (slot == voices_.end()) {
        // A voice already fading out goes first, then the oldest one-shot; loops (the music,
        // the glide) only when nothing else is left, since losing them is heard the longest.
        slot = std::min_element(voices_.begin(), voices_.end(), [](const Voice& a, const Voice& b) {
          // With a loop started first and one-shots started fifth and seventh, the ranks are 2, 1
          // and 1, so the fifth goes.
          const auto rank = [](const Voice& v) { return v.stopping ? 0 : (v.loop ? 2 : 1); };
          return rank(a) != rank(b) ? rank(a) < rank(b) : a.started < b.started;
        });
        // Cut off at full level it would click; it fades out beside the new sound instead.
        Retire(*slot);
      }
      Voice& voice = *slot;
      // Clears the play position, filter state and stopping mark of the slot's last holder.
      voice = Voice{};
      voice.id = command.voice;
      voice.started = ++playCount_;
      voice.sound = command.sound;
      voice.pitch = std::max(command.settings.pitch, 0.0f);
      voice.loop = command.settings.loop;
      voice.bus = command.settings.bus;
      voice.gain = std::max(command.settings.gain, 0.0f);
      voice.pan = command.settings.pan;
      voice.width = std::clamp(command.settings.width, 0.0f, 1.0f);
      // A sound starts at its own level: its first samples are the recipe's attack.
      const PanGains pan = EqualPowerPan(voice.pan);
      voice.left.Jump(voice.gain * pan.left);
      voice.right.Jump(voice.gain * pan.right);
      return;
    }
    case CommandKind::StopAll:
      for (Voice& voice : voices_) {
        if (voice.id == 0) continue;
        voice.stopping = true;
        voice.left.Set(0.0f, rampFrames_);
        voice.right.Set(0.0f, rampFrames_);
      }
      return;
    case CommandKind::MasterGain:
      master_.Set(std::max(command.value, 0.0f), rampFrames_);
      return;
    case CommandKind::BusGain:
      busGain_[BusIndex(command.bus)].Set(std::max(command.value, 0.0f), rampFrames_);
      return;
    case CommandKind::BusPitch:
      // Pitch needs no ramp: it changes how fast the position moves, not where it is, so the
      // waveform does not jump.
      busPitch_[BusIndex(command.bus)] = std::max(command.value, 0.0f);
      return;
    default:
      break;
  }
  Voice* voice = Find(command.voice);
  // A gain or pan applied to a fading voice would aim its ramps away from zero, and it would never
  // end.
  if (voice == nullptr || voice->stopping) return;  // it ended, or made way for a newer one
  switch (command.kind) {
    case CommandKind::Gain:
      voice->gain = std::max(command.value, 0.0f);
      Aim(*voice);
      break;
    case CommandKind::Pan:
      voice->pan = command.value;
      Aim(*voice);
      break;
    case CommandKind::Pitch:
      voice->pitch = std::max(command.value, 0.0f);
      break;
    case CommandKind::Stop:
      voice->stopping = true;
      voice->left.Set(0.0f, rampFrames_);
      voice->right.Set(0.0f, rampFrames_);
      break;
    default:
      break;
  }
}

// Reads the voice a given number of source frames behind its position, blending the two nearest
// samples.
float Mixer::SampleAt(const Voice& voice, double back) {
  const uint32_t length = voice.sound.frames;
  double at = voice.position - back;
  if (at < 0.0) {
    // Before a one-shot's start there is silence; a loop's past is its own end.
    if (!voice.loop) return 0.0f;
    // In a loop of 100 frames, position 3 read 10 back gives -7, which wraps to 93. An exact
    // multiple such as -200 lands on 100, one past the last index, so the next line sends it to 0.
    at = std::fmod(at, static_cast<double>(length)) + static_cast<double>(length);
    if (at >= length) at = 0.0;
  }
  const auto index = static_cast<uint32_t>(at);
  const auto fraction = static_cast<float>(at - index);
  const uint32_t nextIndex = index + 1;
  const float* data = voice.sound.data;
  const float next = nextIndex < length ? data[nextIndex] : (voice.loop ? data[0] : 0.0f);
  return data[index] + (next - data[index]) * fraction;
}

// Adds the voice to the buffer and returns false once it has ended, which tells Mix to free the
// slot. Pitch 1 moves one stored sample per output frame, so samples must be at the mixer's rate.
// Position 10.25 between samples 0.4 and 0.8 gives 0.5.
bool Mixer::MixVoice(Voice& voice, float* out, int frames, float busPitch) {
  const float* data = voice.sound.data;
  const uint32_t length = voice.sound.frames;
  const double step = static_cast<double>(voice.pitch) * busPitch;
  for (int i = 0; i < frames; ++i) {
    const auto index = static_cast<uint32_t>(voice.position);
    const auto fraction = static_cast<float>(voice.position - index);
    const uint32_t nextIndex = index + 1;
    const float next = nextIndex < length ? data[nextIndex] : (voice.loop ? data[0] : 0.0f);
    float sample = data[index] + (next - data[index]) * fraction;
    // A sample no recipe could mean (NaN, infinite, or loud past any gain) is silence for this
    // voice alone; added to the bus it would silence every voice and the music.
    if (!(std::fabs(sample) <= kLoudestSample)) sample = 0.0f;
    float side = 0.0f;
    if (voice.width > 0.0f) {
      // The delays are in output frames; multiplying by the step keeps them equally long in time
      // at any pitch.
      float difference =
          SampleAt(voice, widthFrames_[0] * step) - SampleAt(voice, widthFrames_[1] * step);
      // The same guard, before the filter: one bad sample would stay in its state for good.
      if (!(std::fabs(difference) <= 2.0f * kLoudestSample)) difference = 0.0f;
      float x = difference;
      for (size_t stage = 0; stage < voice.sideIn.size(); ++stage) {
        voice.sideOut[stage] = sideCoefficient_ * (voice.sideOut[stage] + x - voice.sideIn[stage]);
        voice.sideIn[stage] = x;
        x = voice.sideOut[stage];
      }
      side = voice.width * x;
    }
    // The side signal is added left and subtracted right, so at centre pan it cancels when both
    // channels are summed to mono.
    out[2 * i] += (sample + side) * voice.left.Next();
    out[2 * i + 1] += (sample - side) * voice.right.Next();
    // The exact comparison needs ramps to land on their target, not just near it. A voice merely
    // turned down to 0 plays on silently and keeps its place.
    if (voice.stopping && voice.left.value == 0.0f && voice.right.value == 0.0f) return false;
    voice.position += step;
    if (voice.position >= length) {
      if (!voice.loop) return false;
      // One step can pass the end several times over: position 348 in a loop of 100 becomes 48,
      // where a single subtraction would leave it out of range.
      voice.position = std::fmod(voice.position, static_cast<double>(length));
    }
  }
  return true;
}

// Overwrites the output, which must hold two floats per frame. A request for 600 frames runs as
// chunks of 256, 256 and 88.
void Mixer::Mix(float* out, int frames) {
  while (std::optional<Command> command = queue_.TryPop())
    Apply(*command);
  // Per-bus scratch, on the stack: fixed size, no allocation.
  std::array<std::array<float, 2 * kChunkFrames>, 2> bus{};
  for (int done = 0; done < frames; done += kChunkFrames) {
    const int count = std::min(kChunkFrames, frames - done);
    for (auto& scratch : bus)
      std::fill_n(scratch.begin(), 2 * count, 0.0f);
    const auto mixAll = [&](std::span<Voice> group) {
      for (Voice& voice : group) {
        if (voice.id == 0) continue;
        const size_t index = BusIndex(voice.bus);
        if (!MixVoice(voice, bus[index].data(), count, busPitch_[index])) voice = Voice{};
      }
    };
    mixAll(voices_);
    mixAll(tails_);
    float* target = out + 2 * static_cast<ptrdiff_t>(done);
    for (int i = 0; i < count; ++i) {
      // Gains advance once per frame, outside the channel loop, so left and right get the same
      // value.
      const float effects = busGain_[0].Next();
      const float music = busGain_[1].Next();
      const float master = master_.Next();
      for (int channel = 0; channel < 2; ++channel) {
        const float mixed =
            master * (bus[0][2 * i + channel] * effects + bus[1][2 * i + channel] * music);
        target[2 * i + channel] = std::clamp(mixed, -1.0f, 1.0f);
      }
    }
  }
}

int Mixer::ActiveVoices() const {
  return static_cast<int>(
      std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.id != 0; }));
}

// Stays true while a stopped voice fades in its slot, and is false until a queued Play has been
// applied by Mix.
bool Mixer::IsPlaying(uint32_t voice) const {
  return Find(voice) != nullptr;
}

}  // namespace engine
