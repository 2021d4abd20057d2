/*
 * Turns pointers into what a document can store: ids for objects offered to it and content paths
 * for assets. Objects must be offered before IdOf is asked about them, or the reference becomes
 * null with a warning.
 */
#include "engine/serial/WriteContext.h"

#include "engine/core/Log.h"
#include "engine/serial/Resources.h"

namespace engine {

void WriteContext::Offer(const Object& target, const std::string& id) {
  std::string unique = id;
  // Offering "Door" three times gives "Door", "Door#2" and "Door#3".
  for (int suffix = 2; !taken_.insert(unique).second; ++suffix)
    unique = id + "#" + std::to_string(suffix);
  ids_.emplace(&target, std::move(unique));
}

Json WriteContext::IdOf(const Object* target) {
  const auto found = ids_.find(target);
  if (found == ids_.end()) {
    Log::Warning("a reference to \"" + Log::ContextPath(target) +
                 "\" is written as null: it is outside the document");
    return nullptr;
  }
  referenced_.insert(target);
  return found->second;
}

// Unlike IdOf, this neither warns nor marks the object as referenced.
const std::string* WriteContext::OfferedId(const Object& target) const {
  const auto found = ids_.find(&target);
  return found != ids_.end() ? &found->second : nullptr;
}

Json WriteContext::PathOf(const Object* asset) const {
  std::string path = Resources::PathOf(asset);
  if (path.empty()) {
    Log::Warning("a reference to \"" + Log::ContextPath(asset) +
                 "\" is written as null: it is not an asset loaded by path");
    return nullptr;
  }
  return path;
}

}  // namespace engine
