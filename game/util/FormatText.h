#pragma once

#include <string>
#include <string_view>

namespace QuillLibrary {

// The screens' texts name their one slot "{0}" ("Level: {0}", "LVL {0}"); a format without
// the slot comes back unchanged.
inline std::string FormatText(std::string_view format, std::string_view value) {
  std::string text(format);
  const size_t slot = text.find("{0}");
  if (slot != std::string::npos) text.replace(slot, 3, value);
  return text;
}

}  // namespace QuillLibrary
