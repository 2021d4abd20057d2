/*
 * Gathers named values into a JSON object that keeps the order in which names were first added;
 * adding a name again replaces its value in place. References are turned into text or null at the
 * moment of adding, so no object pointer is held until Dump.
 */
#include "engine/rx/TraceFields.h"

#include <nlohmann/json.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace engine::rx {

struct TraceFields::Impl {
  nlohmann::ordered_json fields = nlohmann::ordered_json::object();
};

TraceFields::TraceFields() : impl_(std::make_unique<Impl>()) {}
// Defined here because unique_ptr can only delete Impl where its type is complete.
TraceFields::~TraceFields() = default;

void TraceFields::Add(std::string_view name, int value) {
  impl_->fields[std::string(name)] = value;
}
void TraceFields::Add(std::string_view name, int64_t value) {
  impl_->fields[std::string(name)] = value;
}
// Stored as a double, so 0.1f is dumped as 0.10000000149011612.
void TraceFields::Add(std::string_view name, float value) {
  impl_->fields[std::string(name)] = value;
}
void TraceFields::Add(std::string_view name, double value) {
  impl_->fields[std::string(name)] = value;
}
void TraceFields::Add(std::string_view name, bool value) {
  impl_->fields[std::string(name)] = value;
}
void TraceFields::Add(std::string_view name, std::string_view value) {
  impl_->fields[std::string(name)] = std::string(value);
}

void TraceFields::AddPath(std::string_view name, const Object* target) {
  // Indexing creates the field at once, so an empty reference still shows up under its name.
  nlohmann::ordered_json& field = impl_->fields[std::string(name)];
  // A component is written as its object's path; one without an object falls through to its plain
  // name.
  if (const auto* object = dynamic_cast<const GameObject*>(target)) {
    field = object->HierarchyPath();
  } else if (const auto* component = dynamic_cast<const Component*>(target);
             component != nullptr && component->gameObject() != nullptr) {
    field = component->gameObject()->HierarchyPath();
  } else if (target != nullptr) {
    field = target->Name();
  } else {
    field = nullptr;
  }
}

void TraceFields::AddTypeName(std::string_view name, const Object* target) {
  nlohmann::ordered_json& field = impl_->fields[std::string(name)];
  if (const auto* component = dynamic_cast<const Component*>(target)) {
    field = component->TypeName();
  } else {
    field = nullptr;
  }
}

// Throws if a stored string is not valid UTF-8.
std::string TraceFields::Dump() const {
  return impl_->fields.dump();
}

bool TraceFields::Empty() const {
  return impl_->fields.empty();
}

}  // namespace engine::rx
