#pragma once

#include <glm/glm.hpp>
#include <vector>

namespace engine {

template <typename T>
class TypeBuilder;

// Colour along 0..1, linear between keys; white without keys, the end keys beyond the ends.
class Gradient {
 public:
  struct Key {
    float time = 0.0f;
    glm::vec4 color{1.0f};
    static void Describe(TypeBuilder<Key>& type);
  };
  Gradient() = default;
  explicit Gradient(std::vector<Key> keys);
  void SetKeys(std::vector<Key> keys);
  const std::vector<Key>& Keys() const { return keys_; }
  glm::vec4 Evaluate(float time) const;

 private:
  std::vector<Key> keys_;
};

// A number along 0..1, linear between keys; 1 without keys.
class LinearCurve {
 public:
  struct Key {
    float time = 0.0f;
    float value = 1.0f;
    static void Describe(TypeBuilder<Key>& type);
  };
  LinearCurve() = default;
  explicit LinearCurve(std::vector<Key> keys);
  void SetKeys(std::vector<Key> keys);
  const std::vector<Key>& Keys() const { return keys_; }
  float Evaluate(float time) const;

 private:
  std::vector<Key> keys_;
};

}  // namespace engine
