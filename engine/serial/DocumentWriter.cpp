/*
 * Turns live objects into JSON in three walks over the hierarchy that share one WriteContext: ids
 * are offered for every object, then records are written, then the ids nothing referred to are
 * erased. The order matters. A field may refer to an object whose record comes later, so all ids
 * must exist before the first field is written, and which ids are in use is known only after the
 * last one. An asset is a single record and needs just the field step.
 */
#include "engine/serial/DocumentWriter.h"

#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/serial/Codec.h"
#include "engine/serial/Registry.h"

namespace engine {
namespace {

// The lookup uses the component's dynamic type, so a class derived from a registered component but
// not registered itself gives nullptr.
const TypeInfo* ComponentType(const Registry& registry, const Component& component) {
  const TypeInfo* type = registry.Find(typeid(component));
  return type != nullptr && type->kind == TypeKind::Component ? type : nullptr;
}

}  // namespace

DocumentWriter::DocumentWriter() : DocumentWriter(Registry::Default()) {}

DocumentWriter::DocumentWriter(const Registry& registry) : registry_(registry) {}

Json DocumentWriter::WriteTemplate(const GameObject& root) const {
  WriteContext context(registry_);
  OfferIds(root, context);
  Json record = WriteRecord(root, context);
  KeepReferencedIds(record, root, context);
  return record;
}

Json DocumentWriter::WriteScene(const Scene& scene) const {
  WriteContext context(registry_);
  const std::vector<GameObject*> roots = scene.RootObjects();
  // Offering covers all roots before any record is written, so a field under the first root can
  // refer to an object under the last.
  for (const GameObject* root : roots)
    OfferIds(*root, context);
  Json objects = Json::array();
  for (const GameObject* root : roots)
    objects.push_back(WriteRecord(*root, context));
  // One record was pushed per root in order, so objects[i] belongs to roots[i]. Trimming waits for
  // every root because a later one may refer back to an earlier one.
  for (size_t i = 0; i < roots.size(); ++i)
    KeepReferencedIds(objects[i], *roots[i], context);
  return Json{{"objects", std::move(objects)}};
}

Json DocumentWriter::WriteAsset(const Object& asset) const {
  const TypeInfo* type = registry_.Find(typeid(asset));
  if (type == nullptr || type->kind != TypeKind::Asset) {
    Log::Warning("cannot write \"" + asset.Name() + "\": " + registry_.NameOf(typeid(asset)) +
                 " is not a registered asset type");
    // Becomes a JSON null, which callers can tell from a written asset, as that is an object.
    return nullptr;
  }
  WriteContext context(registry_);
  return Json{{"type", type->name},
              {"fields",
               detail::WriteRecordFields(*type, type->self(const_cast<Object*>(&asset)), context)}};
}

void DocumentWriter::OfferIds(const GameObject& object, WriteContext& context) const {
  // Ids from hierarchy paths read well and come out the same each time the document is written.
  const std::string path = object.HierarchyPath();
  context.Offer(object, path);
  for (const auto& owned : object.Components()) {
    const Component& component = *owned;
    // Two components of one type on an object offer the same text here, so WriteRecord asks
    // OfferedId for the id instead of building it again.
    context.Offer(component, path + "/" + registry_.NameOf(typeid(component)));
  }
  for (size_t i = 0; i < object.ChildCount(); ++i)
    OfferIds(*object.Child(i), context);
}

Json DocumentWriter::WriteRecord(const GameObject& object, WriteContext& context) const {
  Json record = Json::object();
  // Relies on OfferIds having visited this object with the same context. The id is provisional
  // until KeepReferencedIds has run.
  record["id"] = *context.OfferedId(object);
  record["name"] = object.Name();
  if (object.Tag() != "Untagged") record["tag"] = object.Tag();
  if (object.Layer() != Layers::kDefault) {
    const std::string layer = Layers::LayerToName(object.Layer());
    // A layer without a name is written as its number, so the value is not lost.
    record["layer"] = layer.empty() ? Json(object.Layer()) : Json(layer);
  }
  if (!object.ActiveSelf()) record["active"] = false;
  if (const TypeInfo* transform = registry_.Find<Transform>()) {
    const Transform defaults;
    WriteContext scratch(registry_);
    for (const FieldInfo& field : transform->fields) {
      Json value = field.write(transform->self(object.transform()), context);
      // Compares encoded values, so a transform differing from a fresh one only in scale adds just
      // "scale". The defaults are encoded through a context of their own, which leaves the
      // document's context untouched.
      if (value != field.write(&defaults, scratch)) record[field.name] = std::move(value);
    }
  }
  Json components = Json::array();
  for (const auto& component : object.Components()) {
    // The transform's fields are already on the record itself. These skips and the one for
    // unregistered types below must match those in KeepReferencedIds.
    if (component.get() == object.transform() || component->IsDestroyed()) continue;
    const TypeInfo* type = ComponentType(registry_, *component);
    if (type == nullptr) {
      Log::Warning("not written: " + component->TypeName() + " is not a registered component type",
                   component.get());
      continue;
    }
    Json entry = Json::object();
    entry["type"] = type->name;
    entry["id"] = *context.OfferedId(*component);
    if (!component->Enabled()) entry["enabled"] = false;
    entry["fields"] = detail::WriteRecordFields(*type, type->self(component.get()), context);
    components.push_back(std::move(entry));
  }
  if (!components.empty()) record["components"] = std::move(components);
  Json children = Json::array();
  for (size_t i = 0; i < object.ChildCount(); ++i)
    children.push_back(WriteRecord(*object.Child(i), context));
  if (!children.empty()) record["children"] = std::move(children);
  return record;
}

void DocumentWriter::KeepReferencedIds(Json& record, const GameObject& object,
                                       WriteContext& context) const {
  if (!context.IsReferenced(object)) record.erase("id");
  if (record.contains("components")) {
    // Counts written entries, not components. With a transform, an unregistered component and a
    // Wallet, the Wallet is entry 0 although it is the third component. If the skip tests here and
    // in WriteRecord drifted apart, ids would be erased from the wrong entries.
    size_t index = 0;
    for (const auto& component : object.Components()) {
      if (component.get() == object.transform() || component->IsDestroyed() ||
          ComponentType(registry_, *component) == nullptr) {
        continue;
      }
      if (!context.IsReferenced(*component)) record["components"][index].erase("id");
      ++index;
    }
  }
  // WriteRecord skips no child, so the child's own index finds its record.
  for (size_t i = 0; i < object.ChildCount(); ++i)
    KeepReferencedIds(record["children"][i], *object.Child(i), context);
}

}  // namespace engine
