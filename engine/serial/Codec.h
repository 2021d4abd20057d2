/*
 * Converts single C++ field values to and from JSON, with the conversion chosen at compile time
 * from the field's type. Scalars, vectors and colours are handled directly, lists apply their
 * element's codec to each item, and records hand over to the field table found in the registry. A
 * failed read is reported through the ReadContext and returned as false up the call chain. After a
 * hierarchy is copied, Remap follows the same nesting to turn references to originals into
 * references to their copies.
 */
#pragma once

#include <cmath>
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <limits>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/serial/CloneContext.h"
#include "engine/serial/Color.h"
#include "engine/serial/Json.h"
#include "engine/serial/ReadContext.h"
#include "engine/serial/TypeInfo.h"
#include "engine/serial/WriteContext.h"

namespace engine {

// A declaration is enough for the is_same_v comparison below. Code that instantiates
// Codec<Ref<Template>>::Read needs the full class, because dynamic_cast requires a complete type.
class Template;
template <typename T>
class TypeBuilder;

// A plain struct whose fields are declared like a component's, read from a JSON object.
template <typename T>
concept ValueRecord =
    std::is_class_v<T> && !std::is_base_of_v<Object, T> && requires(TypeBuilder<T> & builder) {
  // Binding a reference does not need TypeBuilder<T> to be complete, so the forward declaration
  // suffices.
  T::Describe(builder);
};

// How one C++ field type reads from and writes to JSON. Each specialisation has
//   static bool Read(const Json&, V&, ReadContext&)   false after context.Fail
//   static Json Write(const V&, WriteContext&)
//   static void Remap(V&, CloneContext&)              references into a copied hierarchy
//   static std::string Unregistered(const Registry&)  a type the registry must know first
// A field of a type without one does not compile.
template <typename V>
struct Codec;

// Most values hold no references and need nothing registered.
struct PlainCodec {
  // Specialisations inherit these defaults and may hide one, as the enum codec does with
  // Unregistered. A type that can contain a Ref must not inherit this Remap, or references in the
  // copy would keep pointing into the original.
  template <typename V>
  static void Remap(V&, CloneContext&) {}
  static std::string Unregistered(const Registry&) { return {}; }
};

template <>
struct Codec<bool> : PlainCodec {
  static bool Read(const Json& json, bool& out, ReadContext& context) {
    if (!json.is_boolean()) return context.Fail("expected true or false, got " + ShownValue(json));
    out = json.get<bool>();
    return true;
  }
  static Json Write(bool value, WriteContext&) { return value; }
};

template <>
struct Codec<int> : PlainCodec {
  static bool Read(const Json& json, int& out, ReadContext& context) {
    // Tools that write every number as a float still mean an integer by 3.0.
    double value = 0.0;
    // The unsigned case is read as uint64_t so that a huge value stays positive:
    // 18446744073709551615 becomes about 1.8e19 and fails the range check, where a conversion to
    // int64_t would give -1.
    if (json.is_number_integer()) {
      value = json.is_number_unsigned() ? static_cast<double>(json.get<uint64_t>())
                                        : static_cast<double>(json.get<int64_t>());
    } else if (json.is_number_float() && std::floor(json.get<double>()) == json.get<double>()) {
      value = json.get<double>();
    } else {
      return context.Fail("expected an integer, got " + ShownValue(json));
    }
    // A double holds each int exactly, so the ends compare precisely: 2147483647 passes and
    // 2147483648 fails. The check must precede the cast, which is undefined for a value outside
    // int.
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
      return context.Fail(ShownValue(json) + " is out of range for an integer");
    }
    out = static_cast<int>(value);
    return true;
  }
  static Json Write(int value, WriteContext&) { return value; }
};

template <>
struct Codec<float> : PlainCodec {
  static bool Read(const Json& json, float& out, ReadContext& context) {
    if (!json.is_number()) return context.Fail("expected a number, got " + ShownValue(json));
    const double value = json.get<double>();
    // 1e39 fits a double but exceeds the largest float, about 3.4e38, so it is refused before the
    // narrowing cast.
    if (std::abs(value) > std::numeric_limits<float>::max()) {
      return context.Fail(ShownValue(json) + " is out of range for a number");
    }
    out = static_cast<float>(value);
    return true;
  }
  static Json Write(float value, WriteContext&) { return value; }
};

template <>
struct Codec<std::string> : PlainCodec {
  static bool Read(const Json& json, std::string& out, ReadContext& context) {
    if (!json.is_string()) return context.Fail("expected a string, got " + ShownValue(json));
    out = json.get_ref<const std::string&>();
    return true;
  }
  static Json Write(const std::string& value, WriteContext&) { return value; }
};

namespace detail {
// Reads [a, b, ...] of exactly `count` numbers into `out`.
bool ReadNumbers(const Json& json, float* out, size_t count, const char* shape,
                 ReadContext& context);
bool ReadQuat(const Json& json, glm::quat& out, ReadContext& context);
bool ReadColor(const Json& json, Color& out, ReadContext& context);
}  // namespace detail

template <glm::length_t N, glm::qualifier Q>
struct Codec<glm::vec<N, float, Q>> : PlainCodec {
  using Vector = glm::vec<N, float, Q>;
  static constexpr const char* kShape = N == 2 ? "[x, y]" : N == 3 ? "[x, y, z]" : "[x, y, z, w]";
  static bool Read(const Json& json, Vector& out, ReadContext& context) {
    float values[N];
    // The numbers land in a local array first, so a list that fails leaves the field's previous
    // value intact.
    if (!detail::ReadNumbers(json, values, N, kShape, context)) return false;
    for (glm::length_t i = 0; i < N; ++i)
      out[i] = values[i];
    return true;
  }
  static Json Write(const Vector& value, WriteContext&) {
    Json array = Json::array();
    for (glm::length_t i = 0; i < N; ++i)
      array.push_back(value[i]);
    return array;
  }
};

template <>
struct Codec<glm::quat> : PlainCodec {
  static bool Read(const Json& json, glm::quat& out, ReadContext& context) {
    return detail::ReadQuat(json, out, context);
  }
  static Json Write(const glm::quat& value, WriteContext&) {
    // Naming the members fixes the order as x, y, z, w; GLM's own four-number constructor takes w
    // first.
    return Json::array({value.x, value.y, value.z, value.w});
  }
};

template <>
struct Codec<Color> : PlainCodec {
  static bool Read(const Json& json, Color& out, ReadContext& context) {
    return detail::ReadColor(json, out, context);
  }
  static Json Write(const Color& value, WriteContext&) {
    return Json::array({value.r, value.g, value.b, value.a});
  }
};

template <typename E>
requires std::is_enum_v<E>
struct Codec<E> : PlainCodec {
  static bool Read(const Json& json, E& out, ReadContext& context) {
    // Names come from the context's registry and are matched exactly, including case. A number is
    // refused even when it equals a member's value.
    const EnumInfo* info = FindEnum(context.registry, typeid(E));
    if (info == nullptr) return context.Fail("the enum type has no registered names");
    if (json.is_string()) {
      for (const auto& [name, value] : info->members) {
        if (name == json.get_ref<const std::string&>()) {
          out = static_cast<E>(value);
          return true;
        }
      }
    }
    return context.Fail("expected one of " + info->NameList() + ", got " + ShownValue(json));
  }
  static Json Write(E value, WriteContext& context) {
    if (const EnumInfo* info = FindEnum(context.registry, typeid(E))) {
      // The first member with this value supplies the name. When two names share a value, both can
      // be read but only the earlier one is written.
      for (const auto& [name, member] : info->members) {
        if (member == static_cast<int64_t>(value)) return name;
      }
    }
    return static_cast<int64_t>(value);
  }
  static std::string Unregistered(const Registry& registry) {
    return FindEnum(registry, typeid(E)) == nullptr ? TypeNameOf(registry, typeid(E)) : "";
  }
};

// Remap and Unregistered are forwarded to the element rather than inherited from PlainCodec, so a
// list of references is remapped item by item and a list of enums reports its enum.
template <typename E>
struct Codec<std::vector<E>> {
  static bool Read(const Json& json, std::vector<E>& out, ReadContext& context) {
    if (!json.is_array()) return context.Fail("expected a list, got " + ShownValue(json));
    // Items are built aside and moved in at the end, so a bad item leaves the old list untouched.
    // A good list replaces the old one entirely: [7] read over {1, 2, 3} gives {7}.
    std::vector<E> items(json.size());
    for (size_t i = 0; i < items.size(); ++i) {
      ReadScope scope(context, i);
      if (!Codec<E>::Read(json[i], items[i], context)) return false;
    }
    out = std::move(items);
    return true;
  }
  static Json Write(const std::vector<E>& value, WriteContext& context) {
    Json array = Json::array();
    for (const E& item : value)
      array.push_back(Codec<E>::Write(item, context));
    return array;
  }
  static void Remap(std::vector<E>& value, CloneContext& context) {
    for (E& item : value)
      Codec<E>::Remap(item, context);
  }
  static std::string Unregistered(const Registry& registry) {
    return Codec<E>::Unregistered(registry);
  }
};

namespace detail {
// The target is untyped, so it must point at the very type that info describes. A record passes
// its own address; DocumentReader passes what the type's self function returns for a component or
// asset.
bool ReadRecordFields(const TypeInfo& info, void* target, const Json& json, ReadContext& context);
Json WriteRecordFields(const TypeInfo& info, const void* target, WriteContext& context);
void RemapRecordFields(const TypeInfo& info, void* target, CloneContext& context);
}  // namespace detail

template <ValueRecord R>
struct Codec<R> {
  static bool Read(const Json& json, R& out, ReadContext& context) {
    const TypeInfo* info = FindType(context.registry, typeid(R));
    if (info == nullptr) return context.Fail("the record type is not registered");
    // Keys left out keep the record's defaults, as they would for a component's fields.
    return detail::ReadRecordFields(*info, &out, json, context);
  }
  static Json Write(const R& value, WriteContext& context) {
    const TypeInfo* info = FindType(context.registry, typeid(R));
    return info != nullptr ? detail::WriteRecordFields(*info, &value, context) : Json::object();
  }
  static void Remap(R& value, CloneContext& context) {
    // A record's fields may themselves be references, so they are remapped through the same field
    // table that reads them.
    if (const TypeInfo* info = FindType(context.registry, typeid(R))) {
      detail::RemapRecordFields(*info, &value, context);
    }
  }
  static std::string Unregistered(const Registry& registry) {
    return FindType(registry, typeid(R)) == nullptr ? TypeNameOf(registry, typeid(R)) : "";
  }
};

namespace detail {
// Resolves a local id for a reference field. wantsObject: the field holds a GameObject, else a
// component found through `pick` (on an object) or `accepts` (a component id).
Object* ResolveLocal(const Json& json, bool wantsObject, std::type_index wanted,
                     Object* (*pick)(GameObject&), bool (*accepts)(Object*), ReadContext& context);
}  // namespace detail

// References to things in the same document are local ids; references to anything else (a
// template, a configuration asset) are paths through Resources.
template <typename T>
struct Codec<Ref<T>> {
  // Decides the JSON form: an id for GameObject and Component types, a path for the rest. Remap
  // leaves the rest alone, so an asset stays shared between original and copy.
  static constexpr bool kLocal = std::is_same_v<T, GameObject> || std::is_base_of_v<Component, T>;

  static bool Read(const Json& json, Ref<T>& out, ReadContext& context) {
    // null is a valid reference to nothing, so a document can clear a default with it. Write gives
    // the same null for an empty Ref.
    if (json.is_null()) {
      out.Reset();
      return true;
    }
    Object* found = nullptr;
    if constexpr (kLocal) {
      // Neither lambda captures, so both convert to function pointers and ResolveLocal can stay
      // one non-template function. The if constexpr keeps GetComponent from being instantiated for
      // GameObject, which is not a component.
      found = detail::ResolveLocal(
          json, std::is_same_v<T, GameObject>, typeid(T),
          [](GameObject& object) -> Object* {
            if constexpr (std::is_same_v<T, GameObject>) {
              return &object;
            } else {
              return object.GetComponent<T>();
            }
          },
          [](Object* object) { return dynamic_cast<T*>(object) != nullptr; }, context);
    } else {
      if (!json.is_string()) return context.Fail("expected a path, got " + ShownValue(json));
      found = context.LoadAsset(json.get_ref<const std::string&>(), typeid(T),
                                std::is_same_v<T, Template>);
      if (found != nullptr && dynamic_cast<T*>(found) == nullptr) {
        return context.Fail("\"" + json.get<std::string>() + "\" is a " +
                            context.TypeName(typeid(*found)) + ", not a " +
                            context.TypeName(typeid(T)));
      }
    }
    // No message is added here: the call that returned null must already have used Fail, or
    // reading would stop without a reason.
    if (found == nullptr) return false;
    out.Reset(dynamic_cast<T*>(found));
    return true;
  }
  static Json Write(const Ref<T>& value, WriteContext& context) {
    if (!value) return nullptr;
    if constexpr (kLocal) {
      return context.IdOf(value.Get());
    } else {
      return context.PathOf(value.Get());
    }
  }
  static void Remap(Ref<T>& value, CloneContext& context) {
    if constexpr (kLocal) {
      // The whole hierarchy must be mapped before this runs, since a copy made later could not be
      // found yet. An empty Ref is left empty.
      if (T* original = value.Get()) value.Reset(dynamic_cast<T*>(context.CopyOf(original)));
    }
  }
  static std::string Unregistered(const Registry&) { return {}; }
};

}  // namespace engine
