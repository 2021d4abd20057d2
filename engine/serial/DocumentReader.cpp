/*
 * Builds scenes, single hierarchies and assets from parsed JSON, in two steps wherever objects are
 * involved. The first step walks the records, creates objects and components and defines their
 * local ids, while component fields are only queued in pending_. ApplyFields then reads the queue,
 * once the document's ids are known. Template instances take the same route, with CopyHierarchy
 * supplying their objects. The queue points into the JSON and at the components, so both must stay
 * alive until ApplyFields has finished.
 */
#include "engine/serial/DocumentReader.h"

#include <typeindex>

#include "engine/core/Layers.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/serial/Codec.h"
#include "engine/serial/CopyHierarchy.h"
#include "engine/serial/Registry.h"
#include "engine/serial/Template.h"

namespace engine {
namespace {

// Fail returns false, so one expression both tests the value and reports it.
bool ExpectString(const Json& value, ReadContext& context) {
  return value.is_string() || context.Fail("expected a string, got " + ShownValue(value));
}

}  // namespace

bool DocumentReader::ReadScene(const Json& document, Scene& scene) {
  if (!document.is_object()) {
    return context_.Fail("expected {\"objects\": [...]}, got " + ShownValue(document));
  }
  // An empty record passes as an empty scene, since nothing requires "objects" to be present.
  for (const auto& [key, value] : document.items()) {
    ReadScope scope(context_, key);
    if (key != "objects") return context_.Fail("unknown key \"" + key + "\"");
    if (!value.is_array()) return context_.Fail("expected a list, got " + ShownValue(value));
    for (size_t i = 0; i < value.size(); ++i) {
      ReadScope item(context_, i);
      if (BuildObject(value[i], scene, nullptr) == nullptr) return false;
    }
  }
  // Fields wait until the whole list is built, so the first object may refer to an id defined by
  // the last.
  return ApplyFields();
}

GameObject* DocumentReader::ReadObject(const Json& record, Scene& scene) {
  GameObject* root = BuildObject(record, scene, nullptr);
  // Objects already created stay in the scene when this returns null, since nothing here removes
  // them.
  return root != nullptr && ApplyFields() ? root : nullptr;
}

std::unique_ptr<Object> DocumentReader::ReadAsset(const Json& document) {
  // The contains test also makes document["type"] below valid: on a const JSON value, operator[]
  // needs the key to exist.
  if (!document.is_object() || !document.contains("type")) {
    context_.Fail("expected {\"type\": ..., \"fields\": {...}}, got " + ShownValue(document));
    return nullptr;
  }
  const TypeInfo* info = nullptr;
  {
    // The inner block ends this scope before the loop opens its own, so "type" is in the path for
    // these failures and not for later ones.
    ReadScope scope(context_, "type");
    const Json& type = document["type"];
    if (!ExpectString(type, context_)) return nullptr;
    info = context_.registry.Find(type.get_ref<const std::string&>());
    if (info == nullptr || info->kind != TypeKind::Asset) {
      context_.Fail("unknown asset type " + type.dump());
      return nullptr;
    }
  }
  // Without a "fields" key the asset is returned as makeAsset made it. The unique_ptr frees it on
  // the early returns below.
  std::unique_ptr<Object> asset = info->makeAsset();
  for (const auto& [key, value] : document.items()) {
    if (key == "type") continue;
    ReadScope scope(context_, key);
    if (key != "fields") {
      context_.Fail("unknown key \"" + key + "\"");
      return nullptr;
    }
    // ReadAsset builds no objects whose ids could still be missing, so the fields are read at once
    // instead of through pending_.
    if (!detail::ReadRecordFields(*info, info->self(asset.get()), value, context_)) return nullptr;
  }
  return asset;
}

GameObject* DocumentReader::BuildObject(const Json& record, Scene& scene, GameObject* parent) {
  if (!record.is_object()) {
    context_.Fail("expected an object record, got " + ShownValue(record));
    return nullptr;
  }
  // Tested before the loop, so the template is applied first wherever its key stands in the
  // record.
  if (record.contains("template")) return BuildInstance(record, scene, parent);
  // The object must exist before its keys are read: children need it as their parent and an id
  // needs it as its target. The name is a default that a "name" key replaces.
  GameObject* object = scene.CreateGameObject("GameObject", parent);
  for (const auto& [key, value] : record.items()) {
    ReadScope scope(context_, key);
    if (!ReadObjectKey(key, value, *object, scene)) return nullptr;
  }
  return object;
}

GameObject* DocumentReader::BuildInstance(const Json& record, Scene& scene, GameObject* parent) {
  const Json& path = record["template"];
  GameObject* root = nullptr;
  {
    ReadScope scope(context_, "template");
    if (!path.is_string()) {
      context_.Fail("expected a template path, got " + ShownValue(path));
      return nullptr;
    }
    const std::string& name = path.get_ref<const std::string&>();
    Object* found = context_.LoadAsset(name, typeid(Template), true);
    if (found == nullptr) return nullptr;
    const auto* source = dynamic_cast<const Template*>(found);
    if (source == nullptr) {
      context_.Fail("\"" + name + "\" is a " + context_.TypeName(typeid(*found)) +
                    ", not a Template");
      return nullptr;
    }
    std::string problem;
    // The template's field values are copied here, before ApplyFields reads any override, so an
    // override wins for the keys it names. If the template has speed 5 and size 2, an override
    // with speed 8 gives speed 8 and size 2.
    root = CopyHierarchy(source->Root(), scene, parent, context_.registry, problem);
    if (root == nullptr) {
      context_.Fail("cannot instantiate \"" + name + "\": " + problem);
      return nullptr;
    }
  }
  // The remaining keys act on the copied root much as on a plain object: "name" renames it, and
  // "children" adds to the children the template brought.
  for (const auto& [key, value] : record.items()) {
    if (key == "template") continue;
    ReadScope scope(context_, key);
    if (key == "overrides") {
      if (!value.is_array()) {
        context_.Fail("expected a list, got " + ShownValue(value));
        return nullptr;
      }
      for (size_t i = 0; i < value.size(); ++i) {
        ReadScope item(context_, i);
        if (!ReadOverride(value[i], path.get_ref<const std::string&>(), *root)) return nullptr;
      }
    } else if (key == "components") {
      context_.Fail("an instance has its template's components; \"overrides\" sets their fields");
      return nullptr;
    } else if (!ReadObjectKey(key, value, *root, scene)) {
      return nullptr;
    }
  }
  return root;
}

bool DocumentReader::ReadObjectKey(const std::string& key, const Json& value, GameObject& object,
                                   Scene& scene) {
  if (key == "name") {
    if (!ExpectString(value, context_)) return false;
    object.SetName(value.get<std::string>());
  } else if (key == "id") {
    return ExpectString(value, context_) &&
           context_.DefineId(value.get_ref<const std::string&>(), object);
  } else if (key == "tag") {
    if (!ExpectString(value, context_)) return false;
    object.SetTag(value.get<std::string>());
  } else if (key == "layer") {
    if (value.is_string()) {
      // Layer 0 is valid, so only a negative result means that the name is unknown.
      const int layer = Layers::NameToLayer(value.get_ref<const std::string&>());
      if (layer < 0) return context_.Fail("no layer is named " + value.dump());
      object.SetLayer(layer);
    } else if (int layer = 0;
               value.is_number_integer() && Codec<int>::Read(value, layer, context_)) {
      // Codec<int> has checked only the range of int. SetLayer applies the layer limits, so -1
      // passes the first check and is refused here.
      if (!object.SetLayer(layer)) {
        return context_.Fail("layer " + value.dump() + " is out of range (0 to " +
                             std::to_string(Layers::kCount - 1) + ")");
      }
    } else {
      return context_.Fail("expected a layer name, got " + ShownValue(value));
    }
  } else if (key == "active") {
    if (!value.is_boolean()) {
      return context_.Fail("expected true or false, got " + ShownValue(value));
    }
    object.SetActive(value.get<bool>());
  } else if (key == "components") {
    if (!value.is_array()) return context_.Fail("expected a list, got " + ShownValue(value));
    for (size_t i = 0; i < value.size(); ++i) {
      ReadScope item(context_, i);
      if (!BuildComponent(value[i], object)) return false;
    }
  } else if (key == "children") {
    if (!value.is_array()) return context_.Fail("expected a list, got " + ShownValue(value));
    for (size_t i = 0; i < value.size(); ++i) {
      ReadScope item(context_, i);
      // Recursion goes through BuildObject, so a child may itself be a template instance.
      if (BuildObject(value[i], scene, &object) == nullptr) return false;
    }
  } else {
    // The transform's data sits on the record itself: "position", "rotation", "scale".
    const TypeInfo* transform = context_.registry.Find<Transform>();
    // If Transform is not registered, any key that reaches this point is reported as unknown.
    const FieldInfo* field = transform != nullptr ? transform->FindField(key) : nullptr;
    if (field == nullptr) return context_.Fail("unknown key \"" + key + "\"");
    return field->read(transform->self(object.transform()), value, context_);
  }
  return true;
}

bool DocumentReader::BuildComponent(const Json& record, GameObject& object) {
  if (!record.is_object()) {
    return context_.Fail("expected a component record, got " + ShownValue(record));
  }
  if (!record.contains("type")) return context_.Fail("a component record needs a \"type\"");
  const TypeInfo* info = ReadComponentType(record);
  if (info == nullptr) return false;
  // Attaching comes first so that DefineId and the queued fields have a component to point at. The
  // object owns it from here on.
  Component* component = object.AttachComponent(info->makeComponent(), info->hookMask);
  for (const auto& [key, value] : record.items()) {
    if (key == "type") continue;
    ReadScope scope(context_, key);
    // Handled here because ReadComponentKey also serves overrides, where "id" is therefore an
    // unknown key.
    if (key == "id") {
      if (!ExpectString(value, context_) ||
          !context_.DefineId(value.get_ref<const std::string&>(), *component)) {
        return false;
      }
    } else if (!ReadComponentKey(key, value, *component, *info)) {
      return false;
    }
  }
  return true;
}

// "enabled" takes effect at once, but "fields" only stores pointers, so value must refer into the
// document and not to a temporary. The path is stored with them, because the scopes that built it
// have ended by the time ApplyFields runs.
bool DocumentReader::ReadComponentKey(const std::string& key, const Json& value,
                                      Component& component, const TypeInfo& info) {
  if (key == "enabled") {
    if (!value.is_boolean()) {
      return context_.Fail("expected true or false, got " + ShownValue(value));
    }
    component.SetEnabled(value.get<bool>());
    return true;
  }
  if (key == "fields") {
    if (!value.is_object()) return context_.Fail("expected an object, got " + ShownValue(value));
    // Read with the document's other fields, so that they may name any of its local ids.
    pending_.push_back(PendingFields{&component, &info, &value, context_.Path()});
    return true;
  }
  return context_.Fail("unknown key \"" + key + "\"");
}

// Callers check first that "type" is present, because record["type"] on a const JSON value needs
// the key to exist.
const TypeInfo* DocumentReader::ReadComponentType(const Json& record) {
  ReadScope scope(context_, "type");
  const Json& type = record["type"];
  if (!ExpectString(type, context_)) return nullptr;
  const TypeInfo* info = context_.registry.Find(type.get_ref<const std::string&>());
  if (info == nullptr || info->kind != TypeKind::Component) {
    context_.Fail("unknown component type " + type.dump());
    return nullptr;
  }
  // CreateGameObject already supplies a Transform, which ReadObjectKey fills, so a record must not
  // attach another and an override must not target it.
  if (info->type == typeid(Transform)) {
    context_.Fail("the Transform is written on the object record (position, rotation, scale)");
    return nullptr;
  }
  return info;
}

// Only components on the instance's root are searched, so an override cannot reach those on the
// template's child objects.
bool DocumentReader::ReadOverride(const Json& record, const std::string& templatePath,
                                  GameObject& root) {
  if (!record.is_object()) {
    return context_.Fail("expected {\"type\": ..., \"fields\": {...}}, got " + ShownValue(record));
  }
  if (!record.contains("type")) return context_.Fail("an override needs a \"type\"");
  const TypeInfo* info = ReadComponentType(record);
  if (info == nullptr) return false;
  Component* component = nullptr;
  {
    // Picking one of several silently would make the override depend on component order.
    ReadScope scope(context_, "type");
    size_t matches = 0;
    for (const auto& owned : root.Components()) {
      // typeid of a plain reference: through the smart pointer it would be a call to evaluate.
      const Component& candidate = *owned;
      // The exact type is compared, so a component of a derived class does not match its base's
      // name.
      if (candidate.IsDestroyed() || std::type_index(typeid(candidate)) != info->type) continue;
      // The first match is kept while counting goes on, so the message below can give the full
      // number: with three matches, matches ends at 3.
      if (matches++ == 0) component = owned.get();
    }
    if (matches == 0) {
      return context_.Fail("the root of template \"" + templatePath + "\" has no " + info->name);
    }
    if (matches > 1) {
      return context_.Fail("the root of template \"" + templatePath + "\" has " +
                           std::to_string(matches) + " " + info->name +
                           " components; an override cannot tell them apart");
    }
  }
  // Override fields join the same queue as ordinary ones, so they may use ids from the document
  // that holds the instance. If two overrides set one key on the same component, the later one is
  // read last and wins.
  for (const auto& [key, value] : record.items()) {
    if (key == "type") continue;
    ReadScope scope(context_, key);
    if (!ReadComponentKey(key, value, *component, *info)) return false;
  }
  return true;
}

bool DocumentReader::ApplyFields() {
  // The loop replaces the context's path for each entry, so the path in force on entry is kept to
  // be put back afterwards.
  const std::vector<std::string> resume = context_.Path();
  for (const PendingFields& pending : pending_) {
    // A bad field is then reported where it was written, such as objects, 0, components, 1,
    // fields, and not where ApplyFields was called.
    context_.SetPath(pending.path);
    if (!detail::ReadRecordFields(*pending.type, pending.type->self(pending.target),
                                  *pending.fields, context_)) {
      return false;
    }
  }
  // The entries point into this document's JSON, so they must not carry over into a later read.
  pending_.clear();
  context_.SetPath(resume);
  return true;
}

}  // namespace engine
