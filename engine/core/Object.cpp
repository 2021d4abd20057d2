#include "engine/core/Object.h"

#include <atomic>

namespace engine {
namespace {
std::atomic<uint64_t> g_nextInstanceId{1};
}

Object::Object() : Object(std::string()) {}

Object::Object(std::string name)
    : name_(std::move(name)),
      instanceId_(g_nextInstanceId.fetch_add(1, std::memory_order_relaxed)),
      lifeline_(std::make_shared<detail::Lifeline>()) {
  lifeline_->target = this;
}

Object::~Object() {
  lifeline_->target = nullptr;
}

}  // namespace engine
