/*
 * Builds the small scenes of the physics tests and records what happens in them. The recorder
 * writes one line per callback, stamped with the current frame, and Lines later filters those
 * lines with the stamp removed.
 */
#include "engine/physics/support/PhysicsFixture.h"

#include "engine/core/Time.h"

namespace engine::testing {

void ContactRecorder::Note(const char* what, Collider& other) {
  lines_->push_back(std::to_string(Time::FrameCount()) + " " + gameObject()->Name() + " " + what +
                    " " + other.gameObject()->Name());
}

void TransformMover::OnUpdate() {
  transform()->Translate(velocity_ * Time::DeltaTime(), Space::World);
}

PhysicsFixture::PhysicsFixture() : engine(EngineOptions{kStep, 7}) {
  world = &engine.AddSystem(std::make_unique<PhysicsWorld>(), SystemOrder::kPhysics);
}

GameObject* PhysicsFixture::Make(const std::string& name, const glm::vec3& position,
                                 GameObject* parent) {
  GameObject* object = scene().CreateGameObject(name, parent);
  object->transform()->SetPosition(position);
  return object;
}

GameObject* PhysicsFixture::MakeFloor(float halfWidth) {
  GameObject* floor = Make("Floor", {0.0f, -0.5f, 0.0f});
  floor->AddComponent<BoxCollider>()->size = {2 * halfWidth, 1.0f, 2 * halfWidth};
  return floor;
}

std::vector<std::string> PhysicsFixture::Lines(const std::string& prefix) const {
  std::vector<std::string> found;
  for (const std::string& line : log) {
    // Cuts through the first space, so "4 Skater enter Zone" becomes "Skater enter Zone". The
    // prefix must match at the start, so "Zone" finds lines heard by Zone, not lines that merely
    // mention it.
    const std::string rest = line.substr(line.find(' ') + 1);
    if (rest.rfind(prefix, 0) == 0) found.push_back(rest);
  }
  return found;
}

}  // namespace engine::testing
