#pragma once

#include <concepts>
#include <functional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/serial/Codec.h"
#include "engine/serial/TypeInfo.h"

namespace engine {

// Lists the designer-set fields of T, once, in T's own Describe:
//
//   static void Describe(engine::TypeBuilder<Wallet>& type) {
//     type.Field("coins", &Wallet::coins);
//     type.Field("capacity", &Wallet::Capacity, &Wallet::SetCapacity);
//   }
//
// A field with a setter is loaded through that setter, so whatever the setter checks (a clamp,
// a range) also holds for authored data. Run-time state is not listed.
template <typename T>
class TypeBuilder {
 public:
  TypeBuilder(const Registry& registry, TypeInfo& info) : registry_(registry), info_(info) {}

  template <typename V>
  requires(!std::is_function_v<V>) TypeBuilder& Field(std::string name, V T::*member) {
    FieldInfo field;
    field.name = std::move(name);
    field.read = [member](void* target, const Json& json, ReadContext& context) {
      return Codec<V>::Read(json, static_cast<T*>(target)->*member, context);
    };
    field.write = [member](const void* target, WriteContext& context) {
      return Codec<V>::Write(static_cast<const T*>(target)->*member, context);
    };
    field.copy = [member](const void* from, void* to, CloneContext& context) {
      V& copied = static_cast<T*>(to)->*member;
      copied = static_cast<const T*>(from)->*member;
      Codec<V>::Remap(copied, context);
    };
    field.remap = [member](void* target, CloneContext& context) {
      Codec<V>::Remap(static_cast<T*>(target)->*member, context);
    };
    return Add<V>(std::move(field));
  }

  // A property: read through the getter, written through the setter. A setter that returns
  // bool refuses a value by returning false, which fails the document at that field; one that
  // throws std::invalid_argument refuses it with a reason, which the document's one error line
  // then gives.
  template <typename Getter, typename Setter>
  requires std::invocable<Getter, const T&> TypeBuilder& Field(std::string name, Getter getter,
                                                               Setter setter) {
    using V = std::remove_cvref_t<std::invoke_result_t<Getter, const T&>>;
    static_assert(std::is_invocable_v<Setter, T&, const V&>, "the setter must take the value");
    FieldInfo field;
    field.name = std::move(name);
    field.read = [getter, setter](void* target, const Json& json, ReadContext& context) {
      T& self = *static_cast<T*>(target);
      V value = std::invoke(getter, std::as_const(self));
      if (!Codec<V>::Read(json, value, context)) return false;
      return Set(self, setter, std::move(value), &context);
    };
    field.write = [getter](const void* target, WriteContext& context) {
      return Codec<V>::Write(std::invoke(getter, *static_cast<const T*>(target)), context);
    };
    field.copy = [getter, setter](const void* from, void* to, CloneContext& context) {
      V value = std::invoke(getter, *static_cast<const T*>(from));
      Codec<V>::Remap(value, context);
      Set(*static_cast<T*>(to), setter, std::move(value), nullptr);
    };
    field.remap = [getter, setter](void* target, CloneContext& context) {
      T& self = *static_cast<T*>(target);
      V value = std::invoke(getter, std::as_const(self));
      Codec<V>::Remap(value, context);
      Set(self, setter, std::move(value), nullptr);
    };
    return Add<V>(std::move(field));
  }

  // A condition on what a document writes in the field declared last, checked as it is read:
  // `problem(object)` says why the value cannot be used, or gives nothing. For content the
  // type accepts but the game cannot use (an empty list where one entry is needed); copies of
  // an object that was read are not checked again.
  template <typename Problem>
  TypeBuilder& Refusing(Problem problem) {
    if (info_.fields.empty()) return *this;
    FieldInfo& field = info_.fields.back();
    field.read = [read = std::move(field.read), problem](void* target, const Json& json,
                                                         ReadContext& context) {
      if (!read(target, json, context)) return false;
      const std::string why = problem(*static_cast<const T*>(target));
      return why.empty() || context.Fail(why);
    };
    return *this;
  }

  // A list of independent entries read one by one: an entry that cannot be read keeps its
  // place, made by default, and `refused(entry, pointer, problem)` is told why, where a plain
  // field would refuse the whole document. The pointer starts at this field ("/sounds/3/gain").
  template <typename E, typename Refused>
  TypeBuilder& EachEntry(std::string name, std::vector<E> T::*member, Refused refused) {
    const size_t before = info_.fields.size();
    Field(name, member);
    if (info_.fields.size() == before) return *this;  // declared twice, said so
    info_.fields.back().read = [member, refused, name](void* target, const Json& json,
                                                       ReadContext& context) {
      if (!json.is_array()) return context.Fail("expected a list, got " + ShownValue(json));
      std::vector<E> entries(json.size());
      for (size_t i = 0; i < entries.size(); ++i) {
        ReadContext entry(context.registry, context.Document());
        entry.Enter(name);
        entry.Enter(i);
        if (!Codec<E>::Read(json[i], entries[i], entry)) {
          entries[i] = E{};
          refused(entries[i], entry.ProblemPointer(), entry.Problem());
        }
      }
      static_cast<T*>(target)->*member = std::move(entries);
      return true;
    };
    return *this;
  }

 private:
  template <typename Setter, typename V>
  static bool Set(T& self, Setter setter, V&& value, ReadContext* context) {
    using Result = std::invoke_result_t<Setter, T&, V>;
    try {
      if constexpr (std::is_same_v<Result, bool>) {
        if (!std::invoke(setter, self, std::forward<V>(value))) {
          return context == nullptr || context->Fail("the value is refused");
        }
      } else {
        std::invoke(setter, self, std::forward<V>(value));
      }
    } catch (const std::invalid_argument& refusal) {
      if (context != nullptr) return context->Fail(refusal.what());
      // A copy carries values its original accepted; if one is refused all the same, say so.
      Log::Error(refusal.what());
    }
    return true;
  }

  template <typename V>
  TypeBuilder& Add(FieldInfo field) {
    // A field whose enum or record type is unknown could never load; say so where it is
    // declared rather than when some document first uses it.
    if (const std::string missing = Codec<V>::Unregistered(registry_); !missing.empty()) {
      Log::Error(info_.name + "." + field.name + ": register " + missing + " before " + info_.name);
    }
    if (info_.FindField(field.name) != nullptr) {
      Log::Error(info_.name + "." + field.name + " is declared twice");
      return *this;
    }
    info_.fields.push_back(std::move(field));
    return *this;
  }

  const Registry& registry_;
  TypeInfo& info_;
};

}  // namespace engine
