#include "engine/audio/SdlAudioDevice.h"

#include <SDL.h>

#include "engine/audio/Mixer.h"

namespace engine {
namespace {

// About 10 ms at 48 kHz: short enough that a tap sounds at once, long enough not to starve.
constexpr Uint16 kBlockFrames = 512;

void Fill(void* mixer, Uint8* stream, int bytes) {
  static_cast<Mixer*>(mixer)->Mix(reinterpret_cast<float*>(stream),
                                  bytes / static_cast<int>(2 * sizeof(float)));
}

}  // namespace

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::Open(Mixer& mixer, std::string& why) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    why = SDL_GetError();
    return nullptr;
  }
  SDL_AudioSpec wanted{};
  wanted.freq = mixer.SampleRate();
  wanted.format = AUDIO_F32SYS;
  wanted.channels = 2;
  wanted.samples = kBlockFrames;
  wanted.callback = Fill;
  wanted.userdata = &mixer;
  // Without ALLOW flags SDL converts to whatever the card wants, so the mixer keeps its rate.
  const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
  if (device == 0) {
    why = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  std::unique_ptr<SdlAudioDevice> opened(new SdlAudioDevice());
  opened->device_ = device;
  const char* driver = SDL_GetCurrentAudioDriver();
  opened->driver_ = driver != nullptr ? driver : "";
  SDL_PauseAudioDevice(device, 0);
  return opened;
}

SdlAudioDevice::~SdlAudioDevice() {
  // Closing waits for a callback in progress, so the mixer outlives its last use.
  SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace engine
