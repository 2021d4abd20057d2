/*
 * Keeps the enabled cameras in one shared list, which OnEnable and OnDisable maintain and Main and
 * AllCameras read. PixelSize feeds Aspect, which feeds the projection and both screen conversions,
 * so a camera with a target texture works in that texture's pixels rather than the screen's.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/platform/Screen.h"
#include "engine/render/LiveList.h"

namespace engine {
namespace {

LiveList<Camera>& Live() {
  static LiveList<Camera> live;
  return live;
}

}  // namespace

std::string Camera::FieldOfViewProblem(float degrees) {
  if (degrees > 0.0f && degrees < 180.0f) return {};
  return "a camera's field of view must be above 0 and below 180 degrees, not " +
         FormatNumber(degrees);
}

bool Camera::SetFieldOfView(float degrees) {
  // The old angle is kept on refusal, so fieldOfView_ stays inside the range a projection needs.
  if (const std::string problem = FieldOfViewProblem(degrees); !problem.empty()) {
    Log::Warning(problem + "; it stays " + FormatNumber(fieldOfView_), this);
    return false;
  }
  fieldOfView_ = degrees;
  return true;
}

void Camera::OnEnable() {
  Live().Add(this);
}
void Camera::OnDisable() {
  Live().Remove(this);
}

glm::ivec2 Camera::PixelSize() const {
  if (targetTexture) return {targetTexture->Width(), targetTexture->Height()};
  // At least 1 by 1, so that Aspect never divides by zero while the screen has no size.
  return {std::max(1, Screen::Width()), std::max(1, Screen::Height())};
}

float Camera::Aspect() const {
  const glm::ivec2 size = PixelSize();
  return static_cast<float>(size.x) / static_cast<float>(size.y);
}

glm::mat4 Camera::ViewMatrix() const {
  // The world is left-handed (z forward); mirroring z turns it into the GPU's convention.
  const glm::mat4 pose = glm::translate(glm::mat4(1.0f), transform()->position()) *
                         glm::mat4_cast(transform()->rotation());
  return glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(pose);
}

glm::mat4 Camera::ProjectionMatrix() const {
  return glm::perspective(glm::radians(fieldOfView_), Aspect(), nearClipPlane, farClipPlane);
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
  const glm::vec4 clip = ViewProjectionMatrix() * glm::vec4(world, 1.0f);
  const glm::vec2 size = glm::vec2(PixelSize());
  // Keeps the division finite for a point level with the camera; a point behind keeps its negative
  // w and gets a negative distance as z.
  const float w = std::abs(clip.w) > 1e-9f ? clip.w : 1e-9f;
  const glm::vec2 ndc = glm::vec2(clip) / w;
  const float distance = glm::dot(world - transform()->position(), transform()->Forward());
  return glm::vec3((ndc * 0.5f + 0.5f) * size, distance);
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
  const glm::vec2 size = glm::vec2(PixelSize());
  const glm::vec2 ndc = glm::vec2(screen) / size * 2.0f - 1.0f;
  // Half the view's height at distance 1: at 90 degrees it is 1, so the top edge at z = 5 lies 5
  // units up.
  const float tanHalf = std::tan(glm::radians(fieldOfView_) * 0.5f);
  const float z = screen.z;
  return transform()->position() + transform()->Right() * (ndc.x * tanHalf * Aspect() * z) +
         transform()->Up() * (ndc.y * tanHalf * z) + transform()->Forward() * z;
}

Ray Camera::ScreenPointToRay(const glm::vec2& screen) const {
  const glm::vec3 origin = ScreenToWorldPoint(glm::vec3(screen, nearClipPlane));
  return Ray{origin, glm::normalize(origin - transform()->position())};
}

// Null when no camera is enabled.
Camera* Camera::Main() {
  const auto& cameras = Live().Items();
  for (Camera* camera : cameras) {
    if (camera->CompareTag(kMainCameraTag)) return camera;
  }
  return cameras.empty() ? nullptr : cameras.front();
}

std::vector<Camera*> Camera::AllCameras() {
  // Sorts a copy, so the shared list keeps its own order, on which Main depends; cameras of equal
  // depth stay in list order.
  std::vector<Camera*> cameras = Live().Items();
  std::stable_sort(cameras.begin(), cameras.end(),
                   [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  return cameras;
}

}  // namespace engine
