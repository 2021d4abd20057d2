#pragma once

#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace engine::testing {

// Writes "<frame> <object> enter|exit <other object>" for every trigger contact it receives.
class ContactRecorder : public Component {
 public:
  explicit ContactRecorder(std::vector<std::string>* lines) : lines_(lines) {}
  void OnTriggerEnter(Collider& other) override { Note("enter", other); }
  void OnTriggerExit(Collider& other) override { Note("exit", other); }

 private:
  void Note(const char* what, Collider& other);
  std::vector<std::string>* lines_;
};

// Moves its object along a constant velocity by its transform, once per frame.
class TransformMover : public Component {
 public:
  explicit TransformMover(glm::vec3 velocity) : velocity_(velocity) {}
  void OnUpdate() override;

 private:
  glm::vec3 velocity_;
};

// An engine with the physics world alone whose frames last exactly one fixed step, so frame N
// holds physics step N.
class PhysicsFixture : public ::testing::Test {
 public:
  static constexpr float kStep = 0.02f;

 protected:
  PhysicsFixture();

  Scene& scene() { return *engine.ActiveScene(); }
  GameObject* Make(const std::string& name, const glm::vec3& position,
                   GameObject* parent = nullptr);
  // A static floor whose top face is at y = 0.
  GameObject* MakeFloor(float halfWidth = 20.0f);
  void Frames(int count) { engine.RunFrames(count); }
  // Lines with the given "<object> enter|exit" prefix, without the frame.
  std::vector<std::string> Lines(const std::string& prefix) const;

  Engine engine;
  PhysicsWorld* world = nullptr;
  std::vector<std::string> log;
};

}  // namespace engine::testing
