/*
 * Builds the JSON records of a stage document: free functions make values and components, and
 * Record gathers them into an object with nested children. Positions, scales, rotations and box
 * sizes pass through Round on the way in. The setters return the record itself so that calls can
 * be chained. Nesting stores a copy of the child's JSON as it is at that moment, so a child must
 * be finished before it is added.
 */
#include "tools/stagebuilder/Records.h"

#include <utility>

#include "tools/stagebuilder/DocumentText.h"

namespace stagetool {

Json Vec(const glm::vec3& v) {
  return Json::array({Round(v.x), Round(v.y), Round(v.z)});
}

Json Color(const glm::vec4& c) {
  return Json::array({Round(c.r), Round(c.g), Round(c.b), Round(c.a)});
}

// An empty id or empty fields are left out of the record.
Json Component(const std::string& type, Json fields, const std::string& id) {
  Json record = {{"type", type}};
  if (!id.empty()) record["id"] = id;
  if (!fields.empty()) record["fields"] = std::move(fields);
  return record;
}

Json Shape(const std::string& shape, Json parameters) {
  Json description = {{"shape", shape}};
  for (auto& [key, value] : parameters.items())
    description[key] = value;
  return description;
}

Json Renderer(Json shape, const std::string& material, const std::string& id) {
  return Component("MeshRenderer",
                   {{"primitive", std::move(shape)}, {"materials", Json::array({material})}}, id);
}

Json BoxCollider(const glm::vec3& size, bool trigger, const glm::vec3& center,
                 const std::string& id) {
  Json fields = Json::object();
  // The trigger flag and the centre are written only when they differ from false and the origin.
  if (trigger) fields["isTrigger"] = true;
  if (center != glm::vec3(0.0f)) fields["center"] = Vec(center);
  fields["size"] = Vec(size);
  return Component("BoxCollider", std::move(fields), id);
}

Record::Record(const std::string& name) {
  json_["name"] = name;
}

Record Record::Instance(const std::string& templatePath, const std::string& name) {
  Record record(name);
  // Replaces the object the constructor made, so that the template is put in ahead of the name.
  record.json_ = Json{{"template", templatePath}, {"name", name}};
  return record;
}

Record& Record::Id(const std::string& id) {
  json_["id"] = id;
  return *this;
}

Record& Record::Tag(const std::string& tag) {
  json_["tag"] = tag;
  return *this;
}

Record& Record::At(const glm::vec3& position) {
  json_["position"] = Vec(position);
  return *this;
}

Record& Record::Euler(const glm::vec3& degrees) {
  // A zero turn writes nothing, so it does not clear a rotation set earlier.
  if (degrees != glm::vec3(0.0f)) json_["rotation"] = {{"euler", Vec(degrees)}};
  return *this;
}

Record& Record::Scale(const glm::vec3& scale) {
  json_["scale"] = Vec(scale);
  return *this;
}

Record& Record::Inactive() {
  json_["active"] = false;
  return *this;
}

Record& Record::With(Json component) {
  json_["components"].push_back(std::move(component));
  return *this;
}

Record& Record::Override(const std::string& type, Json fields) {
  json_["overrides"].push_back(Component(type, std::move(fields)));
  return *this;
}

Record& Record::Child(const Record& child) {
  return Child(child.json());
}

Record& Record::Child(Json child) {
  json_["children"].push_back(std::move(child));
  return *this;
}

bool Record::HasChildren() const {
  // The key first appears when a child is added, so its presence is enough.
  return json_.contains("children");
}

}  // namespace stagetool
