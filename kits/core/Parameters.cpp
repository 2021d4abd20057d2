#include "kits/core/Parameters.h"

#include <nlohmann/json.hpp>

namespace kits {

Parameters::Parameters(std::initializer_list<Entry> entries) {
  for (const Entry& entry : entries) Set(entry.first, entry.second);
}

void Parameters::Set(std::string_view name, ParamValue value) {
  for (Entry& entry : entries_) {
    if (entry.first == name) {
      entry.second = std::move(value);
      return;
    }
  }
  entries_.emplace_back(std::string(name), std::move(value));
}

const ParamValue* Parameters::Find(std::string_view name) const {
  for (const Entry& entry : entries_) {
    if (entry.first == name) return &entry.second;
  }
  return nullptr;
}

std::string TextOf(const ParamValue& value) {
  struct Visitor {
    std::string operator()(bool flag) const { return flag ? "true" : "false"; }
    std::string operator()(int64_t number) const { return std::to_string(number); }
    std::string operator()(double number) const { return nlohmann::json(number).dump(); }
    std::string operator()(const std::string& text) const { return text; }
  };
  return std::visit(Visitor{}, value);
}

std::string ToJson(const OptionalParameters& parameters) {
  nlohmann::ordered_json object = nlohmann::ordered_json::object();
  if (parameters) {
    for (const auto& [name, value] : *parameters) {
      std::visit([&](const auto& v) { object[name] = v; }, value);
    }
  }
  // Replacement keeps a stray byte in a player's typed name from losing the whole event.
  return object.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace kits
