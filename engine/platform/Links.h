#pragma once

#include <string_view>

namespace engine {

// Opens a web address in the system's browser through the platform (a new tab in a page; only
// logged without a window). Anything but an https: address with a host is refused in one
// warning line: a link from content must not run a program, read a file or reach a page in
// the clear. False when refused or when the platform could not open it.
bool OpenLink(std::string_view address);

// Whether OpenLink would hand the address on.
bool IsOpenableLink(std::string_view address);

}  // namespace engine
