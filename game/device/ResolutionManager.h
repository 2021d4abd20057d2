#pragma once

namespace QuillLibrary {

enum class AspectRatio { _19_5x9 = 0, _16x9 = 1, _5x3 = 2, _16x10 = 3, _3x2 = 4, _4x3 = 5 };

// Sorts the screen into the aspect-ratio classes the interface has layouts for.
class ResolutionManager {
 public:
  static AspectRatio CurrentAspectRatio();
  // The class of a width and height in pixels; only _19_5x9, _16x9 and _4x3 come out.
  static AspectRatio Classify(int width, int height);
};

}  // namespace QuillLibrary
