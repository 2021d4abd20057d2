#pragma once

#include <cstdio>
#include <string>

namespace contentcheck {

// How a check's line gives a length or a time: two decimals, as a designer reads a margin.
inline std::string Measure(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

}  // namespace contentcheck
