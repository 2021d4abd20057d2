#include "engine/platform/SystemInfo.h"

#include <unistd.h>

#include <algorithm>
#include <thread>

namespace engine {

int SystemInfo::SystemMemorySize() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGE_SIZE);
  if (pages <= 0 || pageSize <= 0) return 0;
  return static_cast<int>(static_cast<long long>(pages) * pageSize / (1024 * 1024));
}

RuntimePlatform SystemInfo::Platform() {
  return RuntimePlatform::LinuxDesktop;
}

int SystemInfo::ProcessorCount() {
  return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

std::string SystemInfo::PlatformName(RuntimePlatform platform) {
  switch (platform) {
    case RuntimePlatform::LinuxDesktop:
      return "LinuxDesktop";
    case RuntimePlatform::WindowsDesktop:
      return "WindowsDesktop";
    case RuntimePlatform::OSXDesktop:
      return "OSXDesktop";
    case RuntimePlatform::Android:
      return "Android";
    case RuntimePlatform::IPhone:
      return "IPhone";
    case RuntimePlatform::IPad:
      return "IPad";
    case RuntimePlatform::WebGL:
      return "WebGL";
  }
  return "Unknown";
}

}  // namespace engine
