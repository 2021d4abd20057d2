/*
 * Sets the frame rate, the sleep behaviour and, on mobile platforms, the render quality and
 * resolution when the component is created. OnCreate settles the frame rate first and calls
 * SetQuality only if hasRun is not yet set. Android devices are graded by screen size and memory,
 * while iPhone and iPad take the configured defaultIos values.
 */
#include "game/device/DeviceManager.h"

#include <array>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/platform/Screen.h"
#include "engine/platform/SystemInfo.h"
#include "engine/render/QualitySettings.h"
#include "engine/serial/TypeBuilder.h"

namespace QuillLibrary {

void DeviceManager::IOSSettings::Describe(engine::TypeBuilder<IOSSettings>& type) {
  type.Field("generation", &IOSSettings::generation);
  type.Field("quality", &IOSSettings::quality);
  type.Field("halfRes", &IOSSettings::halfRes);
}

void DeviceManager::Describe(engine::TypeBuilder<DeviceManager>& type) {
  type.Field("targetFPS", &DeviceManager::targetFPS);
  type.Field("screenNeverSleep", &DeviceManager::screenNeverSleep);
  type.Field("defaultIos", &DeviceManager::defaultIos);
}

void DeviceManager::OnCreate() {
  // Zero stands for "not configured" and becomes 30. The desktop check below runs later, so its 60
  // replaces a configured rate as well.
  if (targetFPS == 0) targetFPS = 30;
  if (screenNeverSleep) engine::Screen::SetSleepTimeout(engine::Screen::kNeverSleep);
  // A desktop is where the game is made and tried: it runs at the display's pace there.
  if (engine::SystemInfo::IsDesktop(engine::SystemInfo::Platform())) targetFPS = 60;
  engine::Application::SetTargetFrameRate(targetFPS);
  if (!hasRun) SetQuality();
}

// Returns the number of the matching row, counted from 1, with its quality and resolution choice.
// The arguments are width, height and memory, compared as given, so a landscape size can match
// differently from the same screen in portrait.
DeviceManager::AndroidChoice DeviceManager::ChooseForAndroid(int w, int h, int m) {
  struct Row {
    bool matches;
    int quality;
    bool halfRes;
  };
  // The rows overlap and the first match wins, so their order matters. A 1080 by 2400 screen with
  // memory 4000 fails the two 1440 rows and takes the third: quality 5 at half resolution. At 1080
  // by 1920 with exactly 1500, rows four to seven all match and the fourth decides.
  const std::array<Row, 7> rows{{
      {w >= 1440 && h >= 2960 && m >= 2500, 5, false},
      {w >= 1440 && h >= 2560 && m >= 2500, 5, true},
      {w >= 1080 && h >= 1920 && m >= 2500, 5, true},
      {w >= 1080 && h >= 1920 && m >= 1500, 4, true},
      {w <= 1080 && h <= 1920 && m >= 1500, 2, false},
      {w >= 1080 && h >= 1920 && m <= 1500, 2, true},
      {w <= 1080 && h <= 1920 && m <= 1500, 1, true},
  }};
  for (size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].matches) return {static_cast<int>(i) + 1, rows[i].quality, rows[i].halfRes};
  }
  // Some shapes fit no row, such as 720 by 2000, too narrow for one group and too tall for the
  // other. They get AndroidChoice's default values.
  return {};
}

void DeviceManager::SetQuality() {
  hasRun = true;
  switch (engine::SystemInfo::Platform()) {
    case engine::RuntimePlatform::Android: {
      const int memory = engine::SystemInfo::SystemMemorySize();
      const AndroidChoice choice =
          ChooseForAndroid(engine::Screen::Width(), engine::Screen::Height(), memory);
      SetQualityLevel(choice.quality);
      if (choice.halfRes) {
        SetHalfRes();
      } else {
        SetFullRes();
      }
      engine::Log::Info(std::string(kCurrentSystemMemory) + std::to_string(memory), this);
      break;
    }
    case engine::RuntimePlatform::IPhone:
    case engine::RuntimePlatform::IPad:
      if (defaultIos.halfRes) {
        SetHalfRes();
      } else {
        SetFullRes();
      }
      SetQualityLevel(defaultIos.quality);
      break;
    // Other platforms keep the quality and resolution they already have.
    default:
      break;
  }
}

void DeviceManager::SetQualityLevel(int level) {
  engine::Log::Info(std::string(kSettingQualityLevel) + std::to_string(level), this);
  engine::QualitySettings::SetQualityLevel(level);
}

void DeviceManager::SetFullRes() {
  RequestResolution(engine::Screen::Width(), engine::Screen::Height());
}

void DeviceManager::SetHalfRes() {
  // Starts from the size the screen reports at this moment, not a remembered native size. Integer
  // division drops the odd pixel: 1125 becomes 562.
  RequestResolution(engine::Screen::Width() / 2, engine::Screen::Height() / 2);
}

void DeviceManager::RequestResolution(int width, int height) {
  engine::Screen::SetResolution(width, height, true);
  // Read back after the request, so the log shows what the screen reports and not merely what was
  // asked for.
  const int w = engine::Screen::Width();
  const int h = engine::Screen::Height();
  engine::Log::Info(std::string(kCurrentResolution) + std::to_string(w) + " x " +
                        std::to_string(h) + " @ " + std::to_string(engine::Screen::RefreshRate()) +
                        "Hz",
                    this);
  engine::Log::Info(std::string(kCurrentHeight) + std::to_string(h) + std::string(kCurrentWidth) +
                        std::to_string(w),
                    this);
}

}  // namespace QuillLibrary
