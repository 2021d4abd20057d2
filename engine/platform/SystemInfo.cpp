/*
 * Answers questions about the machine. A device set through Emulate replaces the memory size and
 * platform, while the processor count stays the real machine's.
 */
#include "engine/platform/SystemInfo.h"

#include <unistd.h>

#include <algorithm>
#include <thread>

namespace engine {
namespace {

std::optional<SystemInfo::Emulated>& EmulatedDevice() {
  static std::optional<SystemInfo::Emulated> device;
  return device;
}

}  // namespace

void SystemInfo::Emulate(std::optional<Emulated> device) {
  EmulatedDevice() = device;
}

int SystemInfo::SystemMemorySize() {
  if (EmulatedDevice()) return EmulatedDevice()->systemMemorySize;
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGE_SIZE);
  // sysconf returns -1 for a value it cannot supply.
  if (pages <= 0 || pageSize <= 0) return 0;
  // Widened before multiplying, since the byte count soon outgrows 32 bits: 2097152 pages of 4096
  // bytes give 8192 megabytes.
  return static_cast<int>(static_cast<long long>(pages) * pageSize / (1024 * 1024));
}

RuntimePlatform SystemInfo::Platform() {
  if (EmulatedDevice()) return EmulatedDevice()->platform;
  return RuntimePlatform::LinuxDesktop;
}

bool SystemInfo::IsDesktop(RuntimePlatform platform) {
  return platform == RuntimePlatform::LinuxDesktop || platform == RuntimePlatform::WindowsDesktop ||
         platform == RuntimePlatform::OSXDesktop;
}

int SystemInfo::ProcessorCount() {
  // The standard library may return 0 when the count is unknown; callers get at least 1.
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
  // Reached only by a value outside the cases; without a default, compilers can warn about an
  // unhandled new platform.
  return "Unknown";
}

}  // namespace engine
