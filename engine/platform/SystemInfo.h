#pragma once

#include <optional>
#include <string>

namespace engine {

// Where the game runs. Ports add their kinds; content and settings branch on them.
enum class RuntimePlatform {
  LinuxDesktop,
  WindowsDesktop,
  OSXDesktop,
  Android,
  IPhone,
  IPad,
  WebGL,
};

class SystemInfo {
 public:
  // Installed memory in megabytes; 0 when the system will not say.
  static int SystemMemorySize();
  static RuntimePlatform Platform();
  static int ProcessorCount();
  static std::string PlatformName(RuntimePlatform platform);
  static bool IsDesktop(RuntimePlatform platform);

  // A desktop standing in for a phone reports the phone's memory and platform (see
  // DeviceProfile); nullopt goes back to the machine's own.
  struct Emulated {
    int systemMemorySize = 0;
    RuntimePlatform platform = RuntimePlatform::Android;
  };
  static void Emulate(std::optional<Emulated> device);
};

}  // namespace engine
