#pragma once

#include "engine/core/Component.h"

namespace UINavSystem {

// Base of the components that hold a screen's data.
class Model : public engine::Component {};

}  // namespace UINavSystem
