#pragma once

#include <string_view>

#include "engine/core/Component.h"

namespace engine {
template <typename T>
class TypeBuilder;
}

namespace QuillLibrary {

// Fixes the frame-rate target and the screen-sleep policy whenever it is created, and once per
// process picks a quality preset and full or half resolution from the screen and the memory.
class DeviceManager : public engine::Component {
 public:
  // Apple models in release order; carried in the settings, never compared.
  enum class DeviceGeneration {
    Unknown = 0,
    iPhone = 1,
    iPhone3G = 2,
    iPhone3GS = 3,
    iPodTouch1Gen = 4,
    iPodTouch2Gen = 5,
    iPodTouch3Gen = 6,
    iPad1Gen = 7,
    iPhone4 = 8,
    iPodTouch4Gen = 9,
    iPad2Gen = 10,
    iPhone4S = 11,
    iPad3Gen = 12,
    iPhone5 = 13,
    iPodTouch5Gen = 14,
    iPadMini1Gen = 15,
    iPad4Gen = 16,
    iPhone5C = 17,
    iPhone5S = 18,
    iPadAir1 = 19,
    iPadMini2Gen = 20,
    iPhone6 = 21,
    iPhone6Plus = 22,
    iPadMini3Gen = 23,
    iPadAir2 = 24,
    iPhone6S = 25,
    iPhone6SPlus = 26,
    iPadPro1Gen = 27,
    iPadMini4Gen = 28,
    iPhoneSE1Gen = 29,
    iPadPro10Inch1Gen = 30,
    iPhone7 = 31,
    iPhone7Plus = 32,
    iPodTouch6Gen = 33,
    iPad5Gen = 34,
    iPadPro2Gen = 35,
    iPadPro10Inch2Gen = 36,
    iPhone8 = 37,
    iPhone8Plus = 38,
    iPhoneX = 39,
    iPhoneXS = 40,
    iPhoneXSMax = 41,
    iPhoneXR = 42,
    iPadPro11Inch = 43,
    iPadPro3Gen = 44,
    iPad6Gen = 45,
    iPhoneUnknown = 10001,
    iPadUnknown = 10002,
    iPodTouchUnknown = 10003,
  };

  struct IOSSettings {
    DeviceGeneration generation = DeviceGeneration::Unknown;
    int quality = 5;
    bool halfRes = false;

    static void Describe(engine::TypeBuilder<IOSSettings>& type);
  };

  static constexpr std::string_view kSettingQualityLevel = "Setting Quality Level ";
  static constexpr std::string_view kCurrentResolution = "Current Resolution is ";
  static constexpr std::string_view kCurrentHeight = "Current Height is ";
  static constexpr std::string_view kCurrentWidth = " Current Width is ";
  static constexpr std::string_view kCurrentSystemMemory = "Current System Memory: ";

  // Shared by every instance: the choice is made once per process.
  static inline bool hasRun = false;

  int targetFPS = 30;
  bool screenNeverSleep = true;
  IOSSettings defaultIos;

  static void Describe(engine::TypeBuilder<DeviceManager>& type);

  void OnCreate() override;

  void SetQuality();
  void SetQualityLevel(int level);
  void SetFullRes();
  void SetHalfRes();

  // The row of the Android table that decides for this screen and memory (1 to 8).
  struct AndroidChoice {
    int row = 8;
    int quality = 5;
    bool halfRes = false;
  };
  static AndroidChoice ChooseForAndroid(int width, int height, int memoryMegabytes);

 private:
  void RequestResolution(int width, int height);
};

}  // namespace QuillLibrary
