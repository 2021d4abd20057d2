#pragma once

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
};

}  // namespace engine
