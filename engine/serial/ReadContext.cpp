/*
 * Tracks the place in a document as a stack of pointer tokens and freezes the first failure
 * together with its place, so the error line can still be built after the readers have unwound.
 * Ids are kept with the place that defined them, which lets a duplicate be reported against the
 * first use.
 */
#include "engine/serial/ReadContext.h"

#include "engine/core/Log.h"
#include "engine/serial/Registry.h"
#include "engine/serial/Resources.h"

namespace engine {

std::string DocumentName::Describe() const {
  std::string text = kind + " " + Log::Quoted(name);
  if (!file.empty()) text += " (" + Log::Escaped(file) + ")";
  return text;
}

std::string DocumentName::ErrorLine(std::string_view pointer, std::string_view problem) const {
  std::string line = Describe();
  if (!pointer.empty()) {
    line += " at ";
    line += pointer;
  }
  line += ": ";
  line += problem;
  return line;
}

ReadContext::ReadContext(const Registry& registry, DocumentName document)
    : registry(registry), document_(std::move(document)) {}

// The tokens objects, 0 and name give "/objects/0/name"; the document root gives an empty string.
// Enter has already escaped the tokens.
std::string ReadContext::Pointer() const {
  std::string pointer;
  for (const std::string& token : path_) {
    pointer += '/';
    pointer += token;
  }
  return pointer;
}

bool ReadContext::Fail(std::string problem) {
  if (!failed_) {
    failed_ = true;
    problem_ = std::move(problem);
    // Taken now because each ReadScope pops its token on the way out, and by the time ErrorLine is
    // called the path no longer shows the place.
    failedAt_ = Pointer();
  }
  return false;
}

bool ReadContext::DefineId(const std::string& id, Object& target) {
  if (id.empty()) return Fail("an id cannot be empty");
  // try_emplace leaves an existing entry alone, so on a duplicate found still holds the first
  // definition and its pointer.
  const auto [found, added] = ids_.try_emplace(id, Definition{&target, Pointer()});
  if (!added)
    return Fail("the id " + Log::Quoted(id) + " is already used at " + found->second.pointer);
  return true;
}

Object* ReadContext::FindId(const std::string& id) const {
  const auto found = ids_.find(id);
  return found != ids_.end() ? found->second.target : nullptr;
}

Object* ReadContext::LoadAsset(const std::string& path, std::type_index wanted,
                               bool wantsTemplate) {
  std::string error;
  Object* asset = Resources::Acquire(path, {wanted, wantsTemplate, nullptr}, error);
  if (asset == nullptr) Fail("cannot load " + error);
  return asset;
}

std::string ReadContext::TypeName(std::type_index type) const {
  return registry.NameOf(type);
}

std::string ShownValue(const Json& value) {
  if (value.is_object()) return "an object";
  if (value.is_array()) return "a list";
  std::string text = value.dump();
  static constexpr size_t kLongest = 40;
  // The quotes of a dumped string count towards the 40, and a longer text comes out as 43 with the
  // dots.
  if (text.size() > kLongest) text = text.substr(0, kLongest) + "...";
  return text;
}

}  // namespace engine
