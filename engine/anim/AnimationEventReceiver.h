#pragma once

#include <string_view>

namespace engine {

// Implemented by components that take the events of the clips playing on their object:
//   class AnimEvents : public engine::Component, public engine::AnimationEventReceiver {
//     bool OnAnimationEvent(std::string_view function, int argument) override {
//       if (function != "ExecuteAnimEvent") return false;
//       ExecuteAnimEvent(argument);
//       return true;
//     }
//   };
// Every live receiver on the animated object is offered each event in component order; one
// that does not know the function returns false, and an event nobody takes is reported once.
class AnimationEventReceiver {
 public:
  virtual ~AnimationEventReceiver() = default;
  virtual bool OnAnimationEvent(std::string_view function, int argument) = 0;
};

}  // namespace engine
