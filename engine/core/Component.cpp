/*
 * Connects a component to its surroundings: enabling goes through the owning GameObject, and
 * routines go to the current engine's scheduler. Either may be absent, so the methods that need
 * them check first.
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
#include "engine/routine/RoutineScheduler.h"

namespace engine {

Component::Component() {
  LiveCount::Up(LiveCount::kComponents);
}

Component::~Component() {
  LiveCount::Down(LiveCount::kComponents);
  if (routineCount_ > 0 && Engine::Current() != nullptr)
    Engine::Current()->Routines().StopAll(*this);
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // The flag is already changed, so the owner sees the new value; without an owner the flag is
  // simply kept.
  if (gameObject_ != nullptr) gameObject_->RefreshComponent(*this);
}

std::string Component::TypeName() const {
  const char* mangled = typeid(*this).name();
  int status = 0;
  // __cxa_demangle returns memory from malloc, hence std::free as the deleter.
  std::unique_ptr<char, void (*)(void*)> demangled(
      abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  std::string name = status == 0 && demangled ? demangled.get() : mangled;
  // Log lines read better with the bare class name than with namespaces and enclosing scopes.
  if (const size_t scope = name.rfind("::");
      scope != std::string::npos && name.find('<') == std::string::npos) {
    // "engine::Transform" becomes "Transform". Template names stay whole, because their last "::"
    // may lie inside the angle brackets.
    name.erase(0, scope + 2);
  }
  return name;
}

bool Component::CompareTag(std::string_view tag) const {
  return gameObject_ != nullptr && gameObject_->CompareTag(tag);
}

RoutineHandle Component::StartRoutine(Routine routine) {
  Engine* engine = Engine::Current();
  if (engine == nullptr || gameObject_ == nullptr || !gameObject_->ActiveInHierarchy()) {
    Log::Error("cannot start a routine: the object is not active", this);
    return {};
  }
  return engine->Routines().Start(*this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle& handle) {
  if (Engine* engine = Engine::Current()) engine->Routines().Stop(handle, this);
  // The caller's handle is emptied even when no engine is there to stop the routine.
  handle.Reset();
}

void Component::StopAllRoutines() {
  if (routineCount_ > 0 && Engine::Current() != nullptr)
    Engine::Current()->Routines().StopAll(*this);
}

}  // namespace engine
