#pragma once

#include "engine/serial/Json.h"

namespace engine {

class GameObject;
class Object;
class Registry;
class Scene;
class WriteContext;

// Writes live objects back as documents of the shape DocumentReader reads, so that reading a
// written document gives the same objects again. Only registered components and declared
// fields are written; a reference leaving the document is written as null with a warning.
// Template instances are written expanded, as the objects they became: a live object keeps no
// link to the template it was copied from, so nothing could tell an override from an edit.
class DocumentWriter {
 public:
  DocumentWriter();
  explicit DocumentWriter(const Registry& registry);

  Json WriteTemplate(const GameObject& root) const;
  Json WriteScene(const Scene& scene) const;
  Json WriteAsset(const Object& asset) const;

 private:
  void OfferIds(const GameObject& object, WriteContext& context) const;
  Json WriteRecord(const GameObject& object, WriteContext& context) const;
  // Drops the ids nothing referred to.
  void KeepReferencedIds(Json& record, const GameObject& object, WriteContext& context) const;

  const Registry& registry_;
};

}  // namespace engine
