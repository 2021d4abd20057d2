/*
 * Makes the device code known to the engine's registry, pairing each C++ type with the text name
 * it is registered under. One function does it all, in dependency order: two enumerations, then
 * the two records that hold them, then the four components. The fields themselves are not listed
 * here; the records and components each declare theirs in a static Describe. Nothing is kept
 * between calls, so the registry passed in receives the whole result.
 */
#include "game/device/DeviceTypes.h"

#include "engine/serial/Registry.h"
#include "game/device/DeviceManager.h"
#include "game/device/DynamicResolutionFPS.h"
#include "game/device/ResolutionScaler.h"
#include "game/device/SafeArea.h"

// The names are plain strings, separate from the C++ identifiers: renaming an enumerator or a
// class in code leaves its registered name alone until the string is changed too. Each generation
// is paired with its enumerator by name, so the jump in values from 45 (iPad6Gen) to 10001
// (iPhoneUnknown) needs no filler rows. A generation added to the enum needs its own row here to
// have a name.
void RegisterDeviceTypes(engine::Registry& registry) {
  using QuillLibrary::AspectRatio;
  using QuillLibrary::DeviceManager;
  using QuillLibrary::ResolutionScaler;
  using G = DeviceManager::DeviceGeneration;
  // Enumerations and records first: the types whose fields hold them check they are known.
  registry.RegisterEnum<G>("DeviceManager.DeviceGeneration",
                           {{"Unknown", G::Unknown},
                            {"iPhone", G::iPhone},
                            {"iPhone3G", G::iPhone3G},
                            {"iPhone3GS", G::iPhone3GS},
                            {"iPodTouch1Gen", G::iPodTouch1Gen},
                            {"iPodTouch2Gen", G::iPodTouch2Gen},
                            {"iPodTouch3Gen", G::iPodTouch3Gen},
                            {"iPad1Gen", G::iPad1Gen},
                            {"iPhone4", G::iPhone4},
                            {"iPodTouch4Gen", G::iPodTouch4Gen},
                            {"iPad2Gen", G::iPad2Gen},
                            {"iPhone4S", G::iPhone4S},
                            {"iPad3Gen", G::iPad3Gen},
                            {"iPhone5", G::iPhone5},
                            {"iPodTouch5Gen", G::iPodTouch5Gen},
                            {"iPadMini1Gen", G::iPadMini1Gen},
                            {"iPad4Gen", G::iPad4Gen},
                            {"iPhone5C", G::iPhone5C},
                            {"iPhone5S", G::iPhone5S},
                            {"iPadAir1", G::iPadAir1},
                            {"iPadMini2Gen", G::iPadMini2Gen},
                            {"iPhone6", G::iPhone6},
                            {"iPhone6Plus", G::iPhone6Plus},
                            {"iPadMini3Gen", G::iPadMini3Gen},
                            {"iPadAir2", G::iPadAir2},
                            {"iPhone6S", G::iPhone6S},
                            {"iPhone6SPlus", G::iPhone6SPlus},
                            {"iPadPro1Gen", G::iPadPro1Gen},
                            {"iPadMini4Gen", G::iPadMini4Gen},
                            {"iPhoneSE1Gen", G::iPhoneSE1Gen},
                            {"iPadPro10Inch1Gen", G::iPadPro10Inch1Gen},
                            {"iPhone7", G::iPhone7},
                            {"iPhone7Plus", G::iPhone7Plus},
                            {"iPodTouch6Gen", G::iPodTouch6Gen},
                            {"iPad5Gen", G::iPad5Gen},
                            {"iPadPro2Gen", G::iPadPro2Gen},
                            {"iPadPro10Inch2Gen", G::iPadPro10Inch2Gen},
                            {"iPhone8", G::iPhone8},
                            {"iPhone8Plus", G::iPhone8Plus},
                            {"iPhoneX", G::iPhoneX},
                            {"iPhoneXS", G::iPhoneXS},
                            {"iPhoneXSMax", G::iPhoneXSMax},
                            {"iPhoneXR", G::iPhoneXR},
                            {"iPadPro11Inch", G::iPadPro11Inch},
                            {"iPadPro3Gen", G::iPadPro3Gen},
                            {"iPad6Gen", G::iPad6Gen},
                            {"iPhoneUnknown", G::iPhoneUnknown},
                            {"iPadUnknown", G::iPadUnknown},
                            {"iPodTouchUnknown", G::iPodTouchUnknown}});
  // All six ratios get a name, although Classify returns just three of them, because forcedRatio
  // and the rows of scalesByRatio can hold any of the six.
  registry.RegisterEnum<AspectRatio>("AspectRatio", {{"_19_5x9", AspectRatio::_19_5x9},
                                                     {"_16x9", AspectRatio::_16x9},
                                                     {"_5x3", AspectRatio::_5x3},
                                                     {"_16x10", AspectRatio::_16x10},
                                                     {"_3x2", AspectRatio::_3x2},
                                                     {"_4x3", AspectRatio::_4x3}});
  // Holds a DeviceGeneration, so it has to follow that enumeration.
  registry.RegisterRecord<DeviceManager::IOSSettings>("DeviceManager.IOSSettings");
  // Holds an AspectRatio, so it has to follow that one.
  registry.RegisterRecord<ResolutionScaler::ScaleByAspectRatio>(
      "ResolutionScaler.ScaleByAspectRatio");

  // Its defaultIos field is an IOSSettings, which is why the record is registered above.
  registry.RegisterComponent<DeviceManager>("DeviceManager");
  // Described with numbers, flags and a vector alone, so it depends on none of the types above.
  registry.RegisterComponent<DynamicResolutionFPS>("DynamicResolutionFPS");
  // Needs both AspectRatio, for forcedRatio, and ScaleByAspectRatio, for its list.
  registry.RegisterComponent<ResolutionScaler>("ResolutionScaler");
  registry.RegisterComponent<QuillLibrary::SafeArea>("SafeArea");
}
