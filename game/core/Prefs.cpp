/*
 * Builds the stored-progress keys that depend on a value, by joining an enum member's declared
 * name or a caller's text to a fixed prefix or suffix.
 */
#include "game/core/Prefs.h"

#include "game/util/EnumMembers.h"

namespace GameSystem::Strings {

std::string Prefs::UpgradeTypeKey(UpgradeConfig::UpgradeType type) {
  return QuillLibrary::EnumName(type) + "Level";
}

std::string Prefs::AvailableAnims(TricksConfig::AnimType type) {
  return QuillLibrary::EnumName(type) + "Tricks";
}

std::string Prefs::ObKey(std::string_view name) {
  return "OBUI_" + std::string(name);
}

std::string Prefs::StageObKey(std::string_view name) {
  return std::string(OBStage) + std::string(name);
}

}  // namespace GameSystem::Strings
