/*
 * Stateless comparisons with inclusive limits: a difference equal to the tolerance passes, as does
 * a value equal to min or max.
 */
#pragma once

#include <cmath>

namespace QuillLibrary {

// Tolerance and range tests.
class MathExt {
 public:
  static bool IsAboutEqualTo(float a, float value, float tolerance) {
    return std::abs(a - value) <= tolerance;
  }
  template <typename T>
  static bool IsInRange(T value, T min, T max) {
    return min <= value && value <= max;
  }
};

}  // namespace QuillLibrary
