#pragma once

#include <string>
#include <string_view>

// The game scene's start-up steps that wait on the ad-mediation service. Each runs at once
// when the service is already up, else when it comes up; without service kits (a test world
// that has none) they do nothing.
namespace StartupServices {

inline constexpr std::string_view kSlingshotLogPrefix = "----------------------Slingshot Input: ";
inline constexpr std::string_view kSlingshotLogSuffix = "----------------------";
inline constexpr std::string_view kSlingshotGroup = "experimentgroup01";
inline constexpr std::string_view kButtonGroup = "experimentgroup02";

// The line logged before the remote switch is applied, for the flag as it stands.
std::string SlingshotLogLine(bool slingshotInput);

// Logs the current switch, replaces GameManager::playerConfig by the remote one and sets the
// progression analytics' custom dimension 1 to the player's experiment group.
void RunRemoteSwitchStep();
// Creates the banner at the bottom centre and shows it.
void ShowBanner();

}  // namespace StartupServices
