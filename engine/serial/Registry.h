#pragma once

#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/serial/TypeBuilder.h"
#include "engine/serial/TypeInfo.h"

namespace engine {

// The types documents may name: components, configuration assets and value records, each with
// its declared fields, and the member names of enums. Registration is explicit (a static
// library would drop a file that registers itself and nothing else refers to): the engine's
// types by RegisterEngineTypes (setup/), a game's by its own function, both before content
// loads. The default registry starts with core's types, which every object record uses.
//
// Registering a type again under the same name does nothing, so that setup code may run more
// than once; a name or type already taken by another registration is refused with an error.
class Registry {
 public:
  Registry() = default;
  Registry(const Registry&) = delete;
  Registry& operator=(const Registry&) = delete;

  // The registry that Resources, the scene loader and Instantiate use, with the engine's types.
  static Registry& Default();

  // Each takes the fields from T::Describe where T has one, or from `describe`.
  template <typename T>
  bool RegisterComponent(std::string name, void (*describe)(TypeBuilder<T>&) = nullptr) {
    static_assert(std::is_base_of_v<Component, T> && std::is_default_constructible_v<T>);
    if (Has(name, typeid(T))) return true;
    TypeInfo* info = Add(std::move(name), TypeKind::Component, typeid(T));
    if (info == nullptr) return false;
    info->makeComponent = []() -> std::unique_ptr<Component> { return std::make_unique<T>(); };
    info->self = [](Object* object) -> void* { return static_cast<T*>(object); };
    info->hookMask = HookMaskOf<T>();
    Describe<T>(*info, describe);
    return true;
  }

  // A configuration asset: an engine object loaded from a document whose "type" names it.
  template <typename T>
  bool RegisterAsset(std::string name, void (*describe)(TypeBuilder<T>&) = nullptr) {
    static_assert(std::is_base_of_v<Object, T> && !std::is_base_of_v<Component, T> &&
                  std::is_default_constructible_v<T>);
    if (Has(name, typeid(T))) return true;
    TypeInfo* info = Add(std::move(name), TypeKind::Asset, typeid(T));
    if (info == nullptr) return false;
    info->makeAsset = []() -> std::unique_ptr<Object> { return std::make_unique<T>(); };
    info->self = [](Object* object) -> void* { return static_cast<T*>(object); };
    Describe<T>(*info, describe);
    return true;
  }

  // A plain struct read from a JSON object inside another type's field.
  template <typename T>
  bool RegisterRecord(std::string name, void (*describe)(TypeBuilder<T>&) = nullptr) {
    static_assert(!std::is_base_of_v<Object, T> && std::is_default_constructible_v<T>);
    if (Has(name, typeid(T))) return true;
    TypeInfo* info = Add(std::move(name), TypeKind::Record, typeid(T));
    if (info == nullptr) return false;
    Describe<T>(*info, describe);
    return true;
  }

  // Documents write enum values by member name.
  template <typename E>
  bool RegisterEnum(std::string name, std::initializer_list<std::pair<const char*, E>> members) {
    static_assert(std::is_enum_v<E>);
    EnumInfo info{std::move(name), {}};
    for (const auto& [member, value] : members)
      info.members.emplace_back(member, static_cast<int64_t>(value));
    return AddEnum(typeid(E), std::move(info));
  }

  const TypeInfo* Find(std::string_view name) const;
  const TypeInfo* Find(std::type_index type) const;
  template <typename T>
  const TypeInfo* Find() const {
    return Find(typeid(T));
  }
  const EnumInfo* FindEnum(std::type_index type) const;
  // The registered name, else the C++ name without namespaces.
  std::string NameOf(std::type_index type) const;

 private:
  template <typename T>
  void Describe(TypeInfo& info, void (*describe)(TypeBuilder<T>&)) {
    TypeBuilder<T> builder(*this, info);
    if (describe != nullptr) {
      describe(builder);
    } else if constexpr (requires { T::Describe(builder); }) {
      T::Describe(builder);
    }
  }

  bool Has(std::string_view name, std::type_index type) const;
  // nullptr (after an error) when the name or the type is taken.
  TypeInfo* Add(std::string name, TypeKind kind, std::type_index type);
  bool AddEnum(std::type_index type, EnumInfo info);

  std::vector<std::unique_ptr<TypeInfo>> types_;
  std::map<std::string, const TypeInfo*, std::less<>> byName_;
  std::unordered_map<std::type_index, const TypeInfo*> byType_;
  std::unordered_map<std::type_index, EnumInfo> enums_;
};

// Registers the types of core, the folder below this one (the Transform's data, …); the higher
// folders keep their own lists (RegisterRenderTypes, RegisterAnimationTypes, …).
void RegisterCoreTypes(Registry& registry);

}  // namespace engine
