#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

namespace engine {
template <typename T>
class TypeBuilder;
}

namespace QuillLibrary {

// Keeps a part (a name tag, a sign) turned to the main camera.
class FaceCamera : public engine::Component {
 public:
  glm::vec3 initialRotation{-28.0f, 141.0f, 0.0f};  // Euler degrees, set on the first frame
  engine::Ref<engine::Transform> target;            // what turns to the camera
  engine::Ref<engine::Camera> playerCamera;         // the main camera, found on the first frame

  static void Describe(engine::TypeBuilder<FaceCamera>& type);

  void OnFirstFrame() override;
  void OnUpdate() override;
};

}  // namespace QuillLibrary
