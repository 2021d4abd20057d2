#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/setup/StandardSystems.h"
#include "game/camera/CameraManager.h"
#include "game/camera/ICameraAnchors.h"

namespace cameratest {

// A frame long enough that a few frames cover the camera's delays, short enough to smooth.
inline constexpr float kFrame = 0.05f;

// The skater the camera frames, reduced to its camera anchors.
class AnchorCarrier : public engine::Component, public ICameraAnchors {
 public:
  std::vector<engine::Ref<engine::Transform>> anchors;
  const std::vector<engine::Ref<engine::Transform>>& CameraPositions() const override {
    return anchors;
  }
};

// A headless engine with the standard systems whose frames last exactly kFrame, and a game
// camera with its rig.
class CameraWorld : public ::testing::Test {
 protected:
  CameraWorld() : engine(engine::EngineOptions{kFrame, 7}) {
    engine::AddStandardSystems(engine, {.headless = true});
    cameraObject = scene().CreateGameObject("Main Camera");
    camera = cameraObject->AddComponent<engine::Camera>();
    rig = cameraObject->AddComponent<CameraManager>();
  }

  engine::Scene& scene() { return *engine.ActiveScene(); }
  engine::Transform& cam() { return *cameraObject->transform(); }
  engine::Transform* MakeTarget(const std::string& name, const glm::vec3& position,
                                const glm::vec3& euler = glm::vec3(0.0f)) {
    engine::Transform* made = scene().CreateGameObject(name)->transform();
    made->SetPosition(position);
    made->SetEulerAngles(euler);
    return made;
  }
  void Frames(int count) { engine.RunFrames(count); }

  engine::Engine engine;
  engine::GameObject* cameraObject = nullptr;
  engine::Camera* camera = nullptr;
  CameraManager* rig = nullptr;
};

// Degrees between two rotations, the short way round.
inline float AngleBetween(const glm::quat& a, const glm::quat& b) {
  const float cosine = std::min(1.0f, std::abs(glm::dot(glm::normalize(a), glm::normalize(b))));
  return glm::degrees(2.0f * std::acos(cosine));
}

}  // namespace cameratest
