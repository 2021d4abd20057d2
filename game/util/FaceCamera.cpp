/*
 * Sets its own object's rotation once, then on each update turns target towards the current
 * position of the camera found on the first frame. An update without a target or camera changes
 * nothing.
 */
#include "game/util/FaceCamera.h"

#include "engine/serial/TypeBuilder.h"

namespace QuillLibrary {

void FaceCamera::Describe(engine::TypeBuilder<FaceCamera>& type) {
  type.Field("initialRotation", &FaceCamera::initialRotation);
  type.Field("target", &FaceCamera::target);
}

void FaceCamera::OnFirstFrame() {
  playerCamera.Reset(engine::Camera::Main());
  transform()->SetEulerAngles(initialRotation);
}

void FaceCamera::OnUpdate() {
  engine::Transform* turned = target.Get();
  const engine::Camera* camera = playerCamera.Get();
  if (turned == nullptr || camera == nullptr) return;
  turned->LookAt(camera->transform()->position());
}

}  // namespace QuillLibrary
