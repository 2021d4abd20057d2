/*
 * Keeps type descriptions under two keys, name and C++ type, and enums under their C++ type alone.
 * The register templates first ask Has whether the same pair exists, then Add claims both keys and
 * hands back the entry for them to fill in. Later lookups return pointers into the registry's own
 * storage, or null for an unknown key.
 */
#include "engine/serial/Registry.h"

#include <cxxabi.h>

#include <cstdlib>

#include "engine/core/Log.h"

namespace engine {

Registry& Registry::Default() {
  static Registry& registry = *[] {
    // Built once, on the first call; RegisterCoreTypes must use its argument, since calling
    // Default() from there would re-enter this initialization.
    static Registry made;
    RegisterCoreTypes(made);
    return &made;
  }();
  return registry;
}

bool Registry::Has(std::string_view name, std::type_index type) const {
  const TypeInfo* info = Find(type);
  return info != nullptr && info->name == name;
}

TypeInfo* Registry::Add(std::string name, TypeKind kind, std::type_index type) {
  if (const TypeInfo* taken = Find(std::string_view(name))) {
    Log::Error("cannot register " + NameOf(type) + " as \"" + name + "\": " + taken->name +
               " is already registered under that name");
    return nullptr;
  }
  if (const TypeInfo* taken = Find(type)) {
    Log::Error("cannot register \"" + name + "\": the type is already registered as \"" +
               taken->name + "\"");
    return nullptr;
  }
  auto info = std::make_unique<TypeInfo>();
  info->name = std::move(name);
  info->kind = kind;
  info->type = type;
  // Taken before the move below empties `info`. The maps can keep this pointer because growing
  // types_ moves only the unique_ptrs, not the TypeInfo.
  TypeInfo* raw = info.get();
  types_.push_back(std::move(info));
  byName_.emplace(raw->name, raw);
  byType_.emplace(type, raw);
  return raw;
}

bool Registry::AddEnum(std::type_index type, EnumInfo info) {
  if (const auto found = enums_.find(type); found != enums_.end()) {
    // Members must match in order as well as value; the same name with a changed list is refused.
    if (found->second.name == info.name && found->second.members == info.members) return true;
    Log::Error("cannot register the enum \"" + info.name +
               "\": its type is already registered as \"" + found->second.name + "\"");
    return false;
  }
  enums_.emplace(type, std::move(info));
  return true;
}

const TypeInfo* Registry::Find(std::string_view name) const {
  const auto found = byName_.find(name);
  return found != byName_.end() ? found->second : nullptr;
}

const TypeInfo* Registry::Find(std::type_index type) const {
  const auto found = byType_.find(type);
  return found != byType_.end() ? found->second : nullptr;
}

const EnumInfo* Registry::FindEnum(std::type_index type) const {
  const auto found = enums_.find(type);
  return found != enums_.end() ? &found->second : nullptr;
}

std::string Registry::NameOf(std::type_index type) const {
  if (const TypeInfo* info = Find(type)) return info->name;
  if (const EnumInfo* info = FindEnum(type)) return info->name;
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> demangled(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  std::string name = status == 0 && demangled ? demangled.get() : type.name();
  // "engine::Wallet" becomes "Wallet". A template name stays whole, as the last "::" of
  // "a::Box<b::Item>" lies inside its arguments and would leave "Item>".
  if (const size_t scope = name.rfind("::");
      scope != std::string::npos && name.find('<') == std::string::npos) {
    name.erase(0, scope + 2);
  }
  return name;
}

const TypeInfo* FindType(const Registry& registry, std::type_index type) {
  return registry.Find(type);
}

const EnumInfo* FindEnum(const Registry& registry, std::type_index type) {
  return registry.FindEnum(type);
}

std::string TypeNameOf(const Registry& registry, std::type_index type) {
  return registry.NameOf(type);
}

}  // namespace engine
