#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

// The camera anchors of the skater the camera frames: entry 0 is the usual camera target, the
// others are chosen by camera change triggers. The player skater carries them; the triggers
// find them as the scene's one component with this interface.
class ICameraAnchors {
 public:
  virtual ~ICameraAnchors() = default;
  virtual const std::vector<engine::Ref<engine::Transform>>& CameraPositions() const = 0;
};
