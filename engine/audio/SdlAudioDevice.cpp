#include "engine/audio/SdlAudioDevice.h"

#include <SDL.h>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <dlfcn.h>
#endif

#include "engine/audio/Mixer.h"

namespace engine {
namespace {

// About 10 ms at 48 kHz: short enough that a tap sounds at once, long enough not to starve.
constexpr Uint16 kBlockFrames = 512;

void Fill(void* mixer, Uint8* stream, int bytes) {
  static_cast<Mixer*>(mixer)->Mix(reinterpret_cast<float*>(stream),
                                  bytes / static_cast<int>(2 * sizeof(float)));
}

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
extern "C" void IgnoreAlsaError(const char* /*file*/, int /*line*/, const char* /*function*/,
                                int /*error*/, const char* /*format*/, ...) {}
#endif

// ALSA's library writes its own reasoning to standard error as SDL tries its devices (a dozen
// lines on a machine without a card) before SDL reports what failed, which this device says in
// one line. SDL loads the library at run time and offers no way to reach it, so the handler
// is set on that same library, loaded here first the same way: no link to it, and nothing
// happens where it is not installed. Kept loaded, like SDL's own handle.
void QuietAlsa() {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
  static const bool quieted = [] {
    void* library = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return false;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    auto* set = reinterpret_cast<SetHandler>(dlsym(library, "snd_lib_error_set_handler"));
    return set != nullptr && set(IgnoreAlsaError) == 0;
  }();
  (void)quieted;
#endif
}

}  // namespace

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::Open(Mixer& mixer, std::string& why) {
  QuietAlsa();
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
