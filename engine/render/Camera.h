#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Ray.h"
#include "engine/render/RenderTexture.h"

namespace engine {

enum class CameraClearFlags {
  Skybox,      // the scene's sky material
  SolidColor,  // backgroundColor
  DepthOnly,   // draws over what earlier cameras drew
  Nothing,
};

// A perspective view of the scene. Cameras draw in order of depth, lowest first, each only the
// layers in its culling mask, into the screen or their target texture. Screen points are
// pixels from the bottom left; their z is the distance in front of the camera.
class Camera final : public Component {
 public:
  static constexpr const char* kMainCameraTag = "MainCamera";

  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  CameraClearFlags clearFlags = CameraClearFlags::Skybox;
  glm::vec4 backgroundColor{0.19f, 0.3f, 0.47f, 1.0f};
  uint32_t cullingMask = 0xffffffffu;
  float depth = 0.0f;
  Ref<RenderTexture> targetTexture;

  // Vertical, in degrees, above 0 and below 180 (a projection exists only between). Anything
  // else is refused with a warning (false) and the angle stays; a document holding it is
  // refused with the same reason.
  float FieldOfView() const { return fieldOfView_; }
  bool SetFieldOfView(float degrees);
  // Why an angle cannot be a field of view; empty when it can.
  static std::string FieldOfViewProblem(float degrees);

  void OnEnable() override;
  void OnDisable() override;

  // The target's size, or the screen's.
  glm::ivec2 PixelSize() const;
  float Aspect() const;
  bool SeesLayer(int layer) const { return (cullingMask >> layer) & 1u; }

  // Into the right-handed clip space the GPU uses.
  glm::mat4 ViewMatrix() const;
  glm::mat4 ProjectionMatrix() const;
  glm::mat4 ViewProjectionMatrix() const { return ProjectionMatrix() * ViewMatrix(); }

  glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
  glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
  // From the near plane through the pixel.
  Ray ScreenPointToRay(const glm::vec2& screen) const;

  // The first enabled camera tagged MainCamera, else the first enabled camera.
  static Camera* Main();
  // Enabled cameras in drawing order.
  static std::vector<Camera*> AllCameras();

 private:
  float fieldOfView_ = 60.0f;
};

}  // namespace engine
