#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/serial/Json.h"
#include "engine/serial/ReadContext.h"

namespace engine {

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
  bool ReadObjectKey(const std::string& key, const Json& value, GameObject& object, Scene& scene);
  bool BuildComponent(const Json& record, GameObject& object);
  bool ApplyFields();

  ReadContext& context_;
  std::vector<PendingFields> pending_;
};

}  // namespace engine
