#pragma once

#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/serial/Json.h"

namespace engine {

class Object;
class Registry;

// State of writing one document: the local id each object and component of the document would
// get, and which of them are referenced (only those get an "id" written).
class WriteContext {
 public:
  explicit WriteContext(const Registry& registry) : registry(registry) {}

  const Registry& registry;

  // Proposes an id for a target of the document; a taken one gets "#2", "#3", … appended.
  void Offer(const Object& target, const std::string& id);
  // The id of a referenced object or component of the document; null (with a warning) for a
  // target outside it, which a document cannot name.
  Json IdOf(const Object* target);
  bool IsReferenced(const Object& target) const { return referenced_.contains(&target); }
  const std::string* OfferedId(const Object& target) const;

  // The path of an asset held by Resources; null (with a warning) for any other object.
  Json PathOf(const Object* asset) const;

 private:
  std::unordered_map<const Object*, std::string> ids_;
  std::unordered_set<const Object*> referenced_;
  std::unordered_set<std::string> taken_;
};

}  // namespace engine
