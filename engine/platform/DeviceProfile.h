#pragma once

#include <span>
#include <string>
#include <string_view>

#include "engine/platform/PlatformBackend.h"
#include "engine/platform/SystemInfo.h"

namespace engine {

// A phone or tablet a desktop can stand in for: what its screen, memory and platform report,
// so that code that adapts to the device can be seen and tested without one.
struct DeviceProfile {
  std::string_view name;
  std::string_view description;
  RuntimePlatform platform = RuntimePlatform::Android;
  int width = 0;  // portrait pixels
  int height = 0;
  float dpi = 0.0f;
  int refreshRate = 60;
  int systemMemorySize = 0;  // megabytes
  // What a notch, a camera cut-out, rounded corners or a home indicator take from each edge.
  int insetTop = 0;
  int insetBottom = 0;
  int insetLeft = 0;
  int insetRight = 0;

  // The display as the device reports it, the safe area with the origin at the bottom left.
  DisplayInfo Display() const;

  // Makes Screen and SystemInfo report this device until Stop.
  void Start() const;
  static void Stop();

  static std::span<const DeviceProfile> All();
  static const DeviceProfile* Find(std::string_view name);
  // The names, comma-separated, for messages.
  static std::string Names();
};

}  // namespace engine
