/*
 * Holds a fixed table of devices and lets one of them replace what Screen and SystemInfo report. A
 * caller finds a profile by name or walks the table, then calls Start, which hands the memory size
 * and platform to SystemInfo and the computed display to Screen. Stop clears both. It is static
 * because the emulated state sits with those two classes, so nobody has to remember which profile
 * was started.
 */
#include "engine/platform/DeviceProfile.h"

#include <array>

#include "engine/platform/Screen.h"

namespace engine {
namespace {

using enum RuntimePlatform;

// The shapes a phone game meets: each memory and screen class the quality choice tells apart,
// and each portrait aspect from a 4:3 tablet to a 21:9 phone, with the notches, camera holes and
// home indicators that take from their edges.
constexpr std::array kProfiles{
    DeviceProfile{"android-1080", "1080x1920 Android phone, 3000 MB", Android, 1080, 1920, 424.0f,
                  60, 3000},
    DeviceProfile{"android-1080-1500mb", "1080x1920 Android phone, 1500 MB", Android, 1080, 1920,
                  424.0f, 60, 1500},
    DeviceProfile{"android-720-2000mb", "720x1280 Android phone, 2000 MB", Android, 720, 1280,
                  294.0f, 60, 2000},
    DeviceProfile{"android-720", "720x1280 Android phone, 1000 MB", Android, 720, 1280, 294.0f, 60,
                  1000},
    DeviceProfile{"android-tablet", "1200x1920 Android tablet, 1400 MB", Android, 1200, 1920,
                  224.0f, 60, 1400},
    DeviceProfile{"android-1200x1800", "1200x1800 Android device, 1200 MB", Android, 1200, 1800,
                  240.0f, 60, 1200},
    DeviceProfile{"android-1440", "1440x2960 Android phone, 4000 MB, camera cut-out", Android, 1440,
                  2960, 570.0f, 90, 4000, 96},
    DeviceProfile{"iphone-notch", "1170x2532 phone with a notch and a home indicator, 4096 MB",
                  IPhone, 1170, 2532, 460.0f, 60, 4096, 141, 102},
    DeviceProfile{"ipad", "1536x2048 tablet, 2048 MB", IPad, 1536, 2048, 264.0f, 60, 2048},
    DeviceProfile{"android-18x9", "1080x2160 Android phone (18:9), 3000 MB", Android, 1080, 2160,
                  402.0f, 60, 3000},
    DeviceProfile{"android-1440x3120",
                  "1440x3120 Android phone (19.5:9), 6144 MB, camera cut-out, gesture bar", Android,
                  1440, 3120, 537.0f, 120, 6144, 130, 48},
    DeviceProfile{"android-punch-hole",
                  "1080x2400 Android phone (20:9), 4096 MB, hole-punch camera", Android, 1080, 2400,
                  411.0f, 90, 4096, 110},
    DeviceProfile{"android-21x9", "1080x2520 Android phone (21:9), 6144 MB, camera cut-out",
                  Android, 1080, 2520, 449.0f, 60, 6144, 118, 0},
};

}  // namespace

DisplayInfo DeviceProfile::Display() const {
  DisplayInfo display;
  display.width = width;
  display.height = height;
  display.dpi = dpi;
  display.refreshRate = refreshRate;
  // The origin is the bottom left, so the bottom inset, not the top one, becomes the rectangle's
  // y, while both come off the height. For iphone-notch, with 141 at the top and 102 at the
  // bottom, y is 102 and the height is 2532 - 141 - 102 = 2289.
  display.safeArea = PixelRect{insetLeft, insetBottom, width - insetLeft - insetRight,
                               height - insetTop - insetBottom};
  display.fullScreen = true;
  return display;
}

void DeviceProfile::Start() const {
  SystemInfo::Emulate(SystemInfo::Emulated{systemMemorySize, platform});
  Screen::Emulate(Display());
}

void DeviceProfile::Stop() {
  SystemInfo::Emulate(std::nullopt);
  Screen::Emulate(std::nullopt);
}

std::span<const DeviceProfile> DeviceProfile::All() {
  return kProfiles;
}

// The match is exact, case included, and an unknown name gives nullptr. The result points into the
// constant table, so it stays valid for the whole run and is not the caller's to free.
const DeviceProfile* DeviceProfile::Find(std::string_view name) {
  for (const DeviceProfile& profile : kProfiles) {
    if (profile.name == name) return &profile;
  }
  return nullptr;
}

std::string DeviceProfile::Names() {
  std::string names;
  for (const DeviceProfile& profile : kProfiles) {
    // The separator goes in front of every name but the first, which leaves no trailing comma.
    if (!names.empty()) names += ", ";
    names += profile.name;
  }
  return names;
}

}  // namespace engine
