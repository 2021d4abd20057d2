/*
 * Writes a number into a stack buffer with std::to_chars; giving no precision is what makes the
 * text the shortest that round-trips.
 */
#include "engine/core/Format.h"

#include <charconv>

namespace engine {
namespace {

template <typename T>
std::string Shortest(T value) {
  char text[64];
  const auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

}  // namespace

std::string FormatNumber(float value) {
  return Shortest(value);
}

std::string FormatNumber(double value) {
  return Shortest(value);
}

}  // namespace engine
