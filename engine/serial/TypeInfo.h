#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/serial/Json.h"

namespace engine {

class CloneContext;
class Component;
class Object;
class ReadContext;
class Registry;
class WriteContext;

enum class TypeKind { Component, Asset, Record };

// One designer-set field as the registry sees it. `target` is the object or record as the
// declaring type (see TypeInfo::self), never a base-class pointer.
struct FieldInfo {
  std::string name;
  // Reads the value through the declared member or setter; false once the context has failed.
  std::function<bool(void* target, const Json& value, ReadContext& context)> read;
  std::function<Json(const void* target, WriteContext& context)> write;
  // Copies the value from one instance to another, pointing references into the copy.
  std::function<void(const void* from, void* to, CloneContext& context)> copy;
  // Points references held in the value into the copy (records copied as a whole).
  std::function<void(void* target, CloneContext& context)> remap;
};

struct TypeInfo {
  std::string name;
  TypeKind kind = TypeKind::Record;
  std::type_index type = typeid(void);
  std::vector<FieldInfo> fields;
  std::unique_ptr<Component> (*makeComponent)() = nullptr;
  std::unique_ptr<Object> (*makeAsset)() = nullptr;
  // An engine object as the registered type, for its fields.
  void* (*self)(Object* object) = nullptr;
  uint32_t hookMask = 0;

  const FieldInfo* FindField(std::string_view fieldName) const {
    for (const FieldInfo& field : fields) {
      if (field.name == fieldName) return &field;
    }
    return nullptr;
  }
};

struct EnumInfo {
  std::string name;
  std::vector<std::pair<std::string, int64_t>> members;

  // "\"Walk\", \"Run\"" for messages.
  std::string NameList() const {
    std::string list;
    for (const auto& [member, value] : members) {
      if (!list.empty()) list += ", ";
      list += '"' + member + '"';
    }
    return list;
  }
};

// Lookups the field templates need while Registry is still an incomplete type for them.
const TypeInfo* FindType(const Registry& registry, std::type_index type);
const EnumInfo* FindEnum(const Registry& registry, std::type_index type);
// The registered name of a type, else its C++ name without namespaces.
std::string TypeNameOf(const Registry& registry, std::type_index type);

}  // namespace engine
