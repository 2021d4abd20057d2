/*
 * Evaluates keyed colours and numbers through one shared template. SetKeys sorts on the way in and
 * the constructors go through it, so Sample can count on ordered keys.
 */
#include "engine/render/Gradient.h"

#include <algorithm>

namespace engine {
namespace {

template <typename Key, typename Value>
Value Sample(const std::vector<Key>& keys, float time, Value fallback, Value Key::*member) {
  if (keys.empty()) return fallback;
  if (time <= keys.front().time) return keys.front().*member;
  if (time >= keys.back().time) return keys.back().*member;
  // Past the end checks, a time that is not NaN lies strictly between the first and last key, so
  // both neighbours exist. Keys at 0 and 0.5 sampled at 0.125 give t = 0.25.
  const auto after = std::upper_bound(keys.begin(), keys.end(), time,
                                      [](float t, const Key& key) { return t < key.time; });
  const Key& b = *after;
  const Key& a = *(after - 1);
  const float span = b.time - a.time;
  const float t = span > 1e-9f ? (time - a.time) / span : 1.0f;
  return a.*member + (b.*member - a.*member) * t;
}

template <typename Key>
void SortKeys(std::vector<Key>& keys) {
  // Stable, so keys sharing a time keep the caller's order and form a hard step.
  std::stable_sort(keys.begin(), keys.end(),
                   [](const Key& a, const Key& b) { return a.time < b.time; });
}

}  // namespace

Gradient::Gradient(std::vector<Key> keys) {
  SetKeys(std::move(keys));
}
void Gradient::SetKeys(std::vector<Key> keys) {
  keys_ = std::move(keys);
  SortKeys(keys_);
}
glm::vec4 Gradient::Evaluate(float time) const {
  return Sample(keys_, time, glm::vec4(1.0f), &Key::color);
}

LinearCurve::LinearCurve(std::vector<Key> keys) {
  SetKeys(std::move(keys));
}
void LinearCurve::SetKeys(std::vector<Key> keys) {
  keys_ = std::move(keys);
  SortKeys(keys_);
}
float LinearCurve::Evaluate(float time) const {
  return Sample(keys_, time, 1.0f, &Key::value);
}

}  // namespace engine
