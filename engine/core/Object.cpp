/*
 * Gives each object its identity and tells interested parties when it ends. The constructor points
 * a shared lifeline at the object; releasing it empties the Refs first and then runs the destroy
 * listeners.
 */
#include "engine/core/Object.h"

#include <atomic>

#include "engine/core/LiveCount.h"

namespace engine {
namespace {
// Relaxed order is enough, since ids only have to differ.
std::atomic<uint64_t> g_nextInstanceId{1};
uint64_t g_nextListenerId = 1;
}  // namespace

Object::Object() : Object(std::string()) {}

Object::Object(std::string name)
    : name_(std::move(name)),
      instanceId_(g_nextInstanceId.fetch_add(1, std::memory_order_relaxed)),
      lifeline_(std::make_shared<detail::Lifeline>()) {
  lifeline_->target = this;
  LiveCount::Up(LiveCount::kObjects);
}

Object::~Object() {
  LiveCount::Down(LiveCount::kObjects);
  // Harmless if the lifeline was released earlier: the listeners were moved out then and cannot
  // run twice.
  ReleaseLifeline();
}

uint64_t Object::AddDestroyListener(std::function<void()> listener) {
  if (!listener) return 0;
  if (IsDestroyed()) {
    listener();
    return 0;
  }
  if (!destroyListeners_)
    destroyListeners_ = std::make_unique<decltype(destroyListeners_)::element_type>();
  const uint64_t id = g_nextListenerId++;
  destroyListeners_->emplace_back(id, std::move(listener));
  return id;
}

void Object::RemoveDestroyListener(uint64_t id) {
  if (!destroyListeners_) return;
  std::erase_if(*destroyListeners_, [id](const auto& entry) { return entry.first == id; });
}

// While the listeners run, the member is null, so removing one that is still waiting has no
// effect.
void Object::RunDestroyListeners() {
  // Taken out first: a listener may add or remove listeners of this object while they run.
  auto listeners = std::move(destroyListeners_);
  for (auto& [id, listener] : *listeners)
    listener();
}

}  // namespace engine
