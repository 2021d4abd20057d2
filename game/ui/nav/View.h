#pragma once

#include "engine/core/Component.h"

namespace UINavSystem {

// Anything the navigator can switch on and off.
class View : public engine::Component {
 public:
  virtual void Toggle(bool state);

 protected:
  View() = default;
};

}  // namespace UINavSystem
