#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/serial/Json.h"
#include "engine/serial/ReadContext.h"

namespace engine {

class Component;
class GameObject;
class Object;
class Scene;
struct TypeInfo;

// Builds engine objects from parsed documents. Objects go into a scene that is not running,
// so no hook fires while reading; every object and component of the document is made before
// any field is read, so local ids resolve wherever they are defined.
//
// An object record:
//   {"id": "player", "name": "Player", "tag": "Player", "layer": "Default", "active": true,
//    "position": [0, 0, 0], "rotation": {"euler": [0, 90, 0]}, "scale": [1, 1, 1],
//    "components": [{"type": "Wallet", "id": "wallet", "enabled": true, "fields": {...}}],
//    "children": [...]}
// Every key is optional. A scene is {"objects": [records]}, a template is one record, and a
// configuration asset is {"type": "GameplayConfig", "fields": {...}}.
//
// A record may instead place an instance of a template:
//   {"template": "Sandbox/Tree", "id": "tree", "name": "Tree 12", "position": [4, 0, 9],
//    "overrides": [{"type": "MeshRenderer", "enabled": true, "fields": {...}}],
//    "children": [...]}
// The instance is copied from the template (loaded through Resources, so cached and refused as
// any template reference is) as Instantiate copies it: the template's references point at the
// instance's own objects. The record's name, id, tag, layer, active flag and pose then apply to
// the instance's root, "children" are added under it after the template's own, and each
// override reads fields into the root's one component of exactly that type. A field holding a
// record is read key by key over the template's value; any other field is replaced whole. The
// template's local ids stay inside the template: other records reach the instance through its
// root's id. The components of an instance come from its template only.
class DocumentReader {
 public:
  explicit DocumentReader(ReadContext& context) : context_(context) {}

  // Every record becomes a root of scene, in order. False after failing the context.
  bool ReadScene(const Json& document, Scene& scene);
  // One object record as a new root of scene; nullptr after failing the context.
  GameObject* ReadObject(const Json& record, Scene& scene);
  std::unique_ptr<Object> ReadAsset(const Json& document);

 private:
  struct PendingFields {
    Object* target;
    const TypeInfo* type;
    const Json* fields;
    std::vector<std::string> path;
  };

  GameObject* BuildObject(const Json& record, Scene& scene, GameObject* parent);
  GameObject* BuildInstance(const Json& record, Scene& scene, GameObject* parent);
  bool ReadObjectKey(const std::string& key, const Json& value, GameObject& object, Scene& scene);
  bool BuildComponent(const Json& record, GameObject& object);
  // The registered component type a record's "type" names; nullptr after failing.
  const TypeInfo* ReadComponentType(const Json& record);
  bool ReadOverride(const Json& record, const std::string& templatePath, GameObject& root);
  // "enabled" and "fields", shared by component records and template overrides.
  bool ReadComponentKey(const std::string& key, const Json& value, Component& component,
                        const TypeInfo& info);
  bool ApplyFields();

  ReadContext& context_;
  std::vector<PendingFields> pending_;
};

}  // namespace engine
