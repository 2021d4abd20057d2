/*
 * Counts components as they are made and destroyed, passes changes of a component's own switch to
 * its object, and works out a readable type name.
 */
#include "engine/core/Component.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/LiveCount.h"
#include "engine/core/Log.h"

namespace engine {

Component::Component() {
  LiveCount::Up(LiveCount::kComponents);
}

Component::~Component() {
  LiveCount::Down(LiveCount::kComponents);
  // Covers a component freed while it still has routines counted, so that none is left to resume
  // with a dead owner.
  if (routineCount_ > 0 && Engine::Current() != nullptr) Engine::Current()->StopRoutines(*this);
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (gameObject_ != nullptr) gameObject_->RefreshComponent(*this);
}

std::string Component::TypeName() const {
  const char* mangled = typeid(*this).name();
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> demangled(
      abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  // Names with template arguments stay whole: cutting after the last "::" would turn
  // ns::Box<ns::Item> into "Item>".
  std::string name = status == 0 && demangled ? demangled.get() : mangled;
  // Log lines read better with the bare class name than with namespaces and enclosing scopes.
  if (const size_t scope = name.rfind("::");
      scope != std::string::npos && name.find('<') == std::string::npos) {
    name.erase(0, scope + 2);
  }
  return name;
}

bool Component::CompareTag(std::string_view tag) const {
  return gameObject_ != nullptr && gameObject_->CompareTag(tag);
}

}  // namespace engine
