#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "engine/core/Object.h"

namespace engine {

// A non-owning reference to an engine object that reads as empty once its target is
// destroyed, so "if it still exists" is simply `if (ref)`.
template <typename T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) { Reset(target); }
  Ref(T& target) { Reset(&target); }
  template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) {
    Reset(other.Get());
  }

  void Reset(T* target = nullptr) {
    // Checked here rather than on the class so that a Ref can name a type declared later.
    static_assert(std::is_base_of_v<Object, T>, "Ref targets engine objects");
    if (target == nullptr || target->IsDestroyed()) {
      lifeline_.reset();
      target_ = nullptr;
      return;
    }
    lifeline_ = static_cast<const Object*>(target)->lifeline_;
    target_ = target;
  }

  T* Get() const { return lifeline_ && lifeline_->target != nullptr ? target_ : nullptr; }
  explicit operator bool() const { return Get() != nullptr; }
  // The live target as an engine object, for code that only knows T by name.
  const Object* Target() const { return lifeline_ ? lifeline_->target : nullptr; }

  // Dereferencing a destroyed target is a bug in the caller; it fails at the engine boundary
  // with a message instead of touching freed memory.
  T* operator->() const { return &operator*(); }
  T& operator*() const {
    T* target = Get();
    if (target == nullptr) {
      throw std::logic_error(std::string("dereferenced an empty Ref<") + typeid(T).name() + ">");
    }
    return *target;
  }

  // Two Refs are equal when they name the same live target (all empty Refs are equal).
  template <typename U>
  bool operator==(const Ref<U>& other) const {
    return static_cast<const Object*>(Get()) == static_cast<const Object*>(other.Get());
  }
  bool operator==(const T* other) const { return Get() == other; }
  bool operator==(std::nullptr_t) const { return Get() == nullptr; }

 private:
  std::shared_ptr<detail::Lifeline> lifeline_;
  T* target_ = nullptr;
};

}  // namespace engine
