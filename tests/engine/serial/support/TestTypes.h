#pragma once

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/serial/Color.h"
#include "engine/serial/Registry.h"
#include "engine/serial/Template.h"

namespace engine::test {

enum class Gait { Walk, Run, Skate };

struct Range {
  float min = 0.0f;
  float max = 1.0f;
  static void Describe(TypeBuilder<Range>& type);
};

class Wallet;

// A configuration asset.
class Tuning : public Object {
 public:
  float gravity = 9.8f;
  Gait gait = Gait::Walk;
  Range range;
  Ref<Tuning> fallback;
  static void Describe(TypeBuilder<Tuning>& type);
};

// One field of every supported kind.
class Mover : public Component {
 public:
  bool flag = false;
  int count = 0;
  std::string label;
  Gait gait = Gait::Walk;
  glm::vec2 offset{0.0f};
  glm::vec3 direction{0.0f};
  glm::vec4 weights{0.0f};
  glm::quat facing{1.0f, 0.0f, 0.0f, 0.0f};
  Color tint;
  std::vector<int> steps;
  std::vector<std::string> names;
  Range range;
  std::vector<Range> ranges;
  Ref<GameObject> target;
  Ref<Wallet> wallet;
  std::vector<Ref<GameObject>> waypoints;
  Ref<Tuning> tuning;
  Ref<Template> prefab;

  // Designers may not go past the top speed.
  float Speed() const { return speed_; }
  void SetSpeed(float speed);
  // A negative level is refused rather than clamped.
  int Level() const { return level_; }
  bool SetLevel(int level);

  static constexpr float kTopSpeed = 10.0f;
  static void Describe(TypeBuilder<Mover>& type);

 private:
  float speed_ = 1.0f;
  int level_ = 0;
};

class Wallet : public Component {
 public:
  int coins = 0;
  Ref<Mover> owner;
  int spent = 0;  // run-time state: not declared, not copied
  static void Describe(TypeBuilder<Wallet>& type);
};

// Writes "<object>.<hook>" for each hook into Calls(); on OnCreate it also notes which of the
// wallet and mover it refers to already exist: "Cart.OnCreate(wallet, mover)".
class Recorder : public Component {
 public:
  Ref<Wallet> wallet;
  Ref<Mover> mover;
  static void Describe(TypeBuilder<Recorder>& type);
  static std::vector<std::string>& Calls();

  void OnCreate() override;
  void OnEnable() override { Note("OnEnable"); }
  void OnFirstFrame() override { Note("OnFirstFrame"); }
  void OnUpdate() override {}
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }

 private:
  void Note(const std::string& hook);
};

// Registers the types above in the default registry (again is harmless).
void RegisterTestTypes();

}  // namespace engine::test
