/*
 * Turns JSON values into floats, rotations, colours, records and object references, and writes
 * records back out. Each reader reports a bad value through the ReadContext and then returns false
 * or nullptr, so a caller only has to pass the failure on. Rotations and colours written as lists
 * go through ReadNumbers, which checks count, type and range. Records hand each value to the read,
 * write or remap function of its FieldInfo, and a ReadScope is open around a nested value while it
 * is read.
 */
#include "engine/serial/Codec.h"

#include <cctype>
#include <cmath>
#include <limits>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace engine {
namespace detail {

// `out` needs room for `count` floats and is filled as the list is checked, so a failure part way
// leaves the earlier elements written. The callers here pass a local array and copy it on only
// after success. `shape` is used only in the message.
bool ReadNumbers(const Json& json, float* out, size_t count, const char* shape,
                 ReadContext& context) {
  const auto fail = [&] {
    return context.Fail(std::string("expected ") + shape + ", got " + ShownValue(json));
  };
  if (!json.is_array() || json.size() != count) return fail();
  for (size_t i = 0; i < count; ++i) {
    if (!json[i].is_number()) return fail();
    // Checked as a single number is: a float cannot hold 1e39, and converting it is undefined.
    const double value = json[i].get<double>();
    if (std::abs(value) > std::numeric_limits<float>::max()) {
      // The scope adds the index, so this failure points at the one element and not at the whole
      // list.
      ReadScope scope(context, i);
      return context.Fail(ShownValue(json[i]) + " is out of range for a number");
    }
    out[i] = static_cast<float>(value);
  }
  return true;
}

bool ReadQuat(const Json& json, glm::quat& out, ReadContext& context) {
  static constexpr const char* kShape = "[x, y, z, w] or {\"euler\": [x, y, z]}";
  // The object form must hold "euler" and nothing else; with a second key it falls through to the
  // "expected" message below.
  if (json.is_object() && json.size() == 1 && json.contains("euler")) {
    ReadScope scope(context, "euler");
    float degrees[3];
    if (!ReadNumbers(json["euler"], degrees, 3, "[x, y, z]", context)) return false;
    out = EulerToQuat(glm::vec3(degrees[0], degrees[1], degrees[2]));
    return true;
  }
  if (!json.is_array()) {
    return context.Fail(std::string("expected ") + kShape + ", got " + ShownValue(json));
  }
  float values[4];
  if (!ReadNumbers(json, values, 4, kShape, context)) return false;
  // glm's constructor takes w first while the document lists it last, so [0, 0, 0, 1] becomes w =
  // 1, the identity.
  const glm::quat rotation(values[3], values[0], values[1], values[2]);
  const float length = glm::length(rotation);
  // The division below needs a length clear of zero. A list such as [0, 0, 0, 2] passes and is
  // scaled to [0, 0, 0, 1].
  if (length < 1e-6f) return context.Fail("a rotation cannot be [0, 0, 0, 0]");
  // A unit quaternion is kept exactly as written, so writing it back gives the same numbers.
  out = std::abs(length - 1.0f) > 1e-5f ? rotation / length : rotation;
  return true;
}

namespace {
// Gives 0 to 15, or -1 for anything else. The cast to unsigned char matters because std::tolower
// is undefined for negative values.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower >= 'a' && lower <= 'f') return lower - 'a' + 10;
  return -1;
}
}  // namespace

bool ReadColor(const Json& json, Color& out, ReadContext& context) {
  const auto fail = [&] {
    return context.Fail("expected [r, g, b, a] or \"#RRGGBB[AA]\", got " + ShownValue(json));
  };
  if (json.is_string()) {
    const std::string& text = json.get_ref<const std::string&>();
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return fail();
    // Alpha stays 1 when the text has only six digits: "#FF8000" gives 1, 128/255 (about 0.502), 0
    // and 1.
    float channels[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    // The length is 7 or 9, so the digits after '#' pair up and i + 1 stays inside the text.
    for (size_t i = 1, channel = 0; i < text.size(); i += 2, ++channel) {
      const int high = HexDigit(text[i]);
      const int low = HexDigit(text[i + 1]);
      if (high < 0 || low < 0) return fail();
      channels[channel] = static_cast<float>(high * 16 + low) / 255.0f;
    }
    out = Color{channels[0], channels[1], channels[2], channels[3]};
    return true;
  }
  if (!json.is_array() || json.size() != 4) return fail();
  float channels[4];
  if (!ReadNumbers(json, channels, 4, "[r, g, b, a] or \"#RRGGBB[AA]\"", context)) return false;
  out = Color{channels[0], channels[1], channels[2], channels[3]};
  return true;
}

// Only the keys present are read, so a field the JSON leaves out keeps the value `target` already
// had. Reading stops at the first failure, with the fields before it already changed.
bool ReadRecordFields(const TypeInfo& info, void* target, const Json& json, ReadContext& context) {
  if (!json.is_object()) return context.Fail("expected an object, got " + ShownValue(json));
  for (const auto& [key, value] : json.items()) {
    ReadScope scope(context, key);
    const FieldInfo* field = info.FindField(key);
    if (field == nullptr) return context.Fail(info.name + " has no field " + Log::Quoted(key));
    if (!field->read(target, value, context)) return false;
  }
  return true;
}

Json WriteRecordFields(const TypeInfo& info, const void* target, WriteContext& context) {
  Json fields = Json::object();
  for (const FieldInfo& field : info.fields)
    fields[field.name] = field.write(target, context);
  return fields;
}

void RemapRecordFields(const TypeInfo& info, void* target, CloneContext& context) {
  for (const FieldInfo& field : info.fields)
    field.remap(target, context);
}

// An id may name a component or the object carrying it: `pick` takes what the field wants from an
// object, and `accepts` tests a component found directly.
Object* ResolveLocal(const Json& json, bool wantsObject, std::type_index wanted,
                     Object* (*pick)(GameObject&), bool (*accepts)(Object*), ReadContext& context) {
  if (!json.is_string()) {
    context.Fail("expected an id, got " + ShownValue(json));
    return nullptr;
  }
  const std::string& id = json.get_ref<const std::string&>();
  Object* found = context.FindId(id);
  if (found == nullptr) {
    context.Fail("no object or component has the id " + Log::Quoted(id));
    return nullptr;
  }
  if (auto* object = dynamic_cast<GameObject*>(found)) {
    if (Object* picked = pick(*object)) return picked;
    context.Fail("the object " + Log::Quoted(id) + " has no " + context.TypeName(wanted));
    return nullptr;
  }
  if (wantsObject) {
    context.Fail(Log::Quoted(id) + " is the id of a component, not of an object");
    return nullptr;
  }
  if (!accepts(found)) {
    // typeid on the dereferenced pointer gives the component's actual class, so the message names
    // both what was found and what was wanted.
    context.Fail("the component " + Log::Quoted(id) + " is a " + context.TypeName(typeid(*found)) +
                 ", not a " + context.TypeName(wanted));
    return nullptr;
  }
  return found;
}

}  // namespace detail
}  // namespace engine
