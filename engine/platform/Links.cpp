/*
 * Screens web addresses before they leave the game. OpenLink asks IsOpenableLink first, then takes
 * the current back end from Screen, and hands the address over only when both steps succeed.
 */
#include "engine/platform/Links.h"

#include <cctype>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/PlatformBackend.h"
#include "engine/platform/Screen.h"

namespace engine {

bool IsOpenableLink(std::string_view address) {
  static constexpr std::string_view kScheme = "https://";
  if (address.size() <= kScheme.size()) return false;
  for (size_t i = 0; i < kScheme.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(address[i])) != kScheme[i]) return false;
  }
  // The size check guarantees this index: the scheme is 8 characters long, so the shortest address
  // let through has 9 and its host starts at index 8.
  const char host = address[kScheme.size()];
  if (host == '/' || host == '?' || host == '#' || host == '@') return false;
  // Spaces and control characters have no place in an address; a browser or a launcher could
  // read them as a second argument.
  for (const char c : address) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte == 0x7f) return false;
  }
  return true;
}

bool OpenLink(std::string_view address) {
  // Built before the checks because both warnings show it.
  const std::string shown = Log::Quoted(std::string(address));
  if (!IsOpenableLink(address)) {
    Log::Warning("the link " + shown + " is not opened: only https:// addresses are");
    return false;
  }
  PlatformBackend* backend = Screen::Backend();
  if (backend == nullptr) {
    Log::Warning("the link " + shown + " is not opened: no platform to open it with");
    return false;
  }
  return backend->OpenLink(std::string(address));
}

}  // namespace engine
