#pragma once

namespace engine {

// How Rigidbody::AddForce reads its vector.
enum class ForceMode {
  Force,           // newtons, spread over the next step: mass matters
  Acceleration,    // units/s², spread over the next step: mass ignored
  Impulse,         // an instant change of momentum: mass matters
  VelocityChange,  // an instant change of velocity: mass ignored
};

}  // namespace engine
