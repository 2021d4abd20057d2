#pragma once

#include <glm/glm.hpp>
#include <string>

#include "engine/serial/Json.h"

namespace stagetool {

using engine::Json;

Json Vec(const glm::vec3& v);
Json Color(const glm::vec4& c);

// {"type": ..., "id": ..., "fields": ...}: a component record.
Json Component(const std::string& type, Json fields = Json::object(), const std::string& id = "");
// A primitive shape as MeshRenderer reads it.
Json Shape(const std::string& shape, Json parameters = Json::object());
Json Renderer(Json shape, const std::string& material, const std::string& id = "");
Json BoxCollider(const glm::vec3& size, bool trigger, const glm::vec3& center = glm::vec3(0.0f),
                 const std::string& id = "");

// An object record of a template document, built up key by key in the order the reader expects
// them written.
class Record {
 public:
  explicit Record(const std::string& name);
  static Record Instance(const std::string& templatePath, const std::string& name);

  Record& Id(const std::string& id);
  Record& Tag(const std::string& tag);
  Record& At(const glm::vec3& position);
  Record& Euler(const glm::vec3& degrees);
  Record& Scale(const glm::vec3& scale);
  Record& Inactive();
  Record& With(Json component);
  // For template instances: fields read into the root's component of that type.
  Record& Override(const std::string& type, Json fields);
  Record& Child(const Record& child);
  Record& Child(Json child);
  bool HasChildren() const;

  const Json& json() const { return json_; }

 private:
  Json json_;
};

}  // namespace stagetool
