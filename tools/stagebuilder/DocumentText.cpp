#include "tools/stagebuilder/DocumentText.h"

#include <algorithm>
#include <cmath>

namespace stagetool {
namespace {

constexpr size_t kLineWidth = 150;

std::string Inline(const engine::Json& value) {
  if (value.is_number_float()) {
    const double rounded = Round(value.get<double>());
    if (rounded == std::floor(rounded) && std::abs(rounded) < 1e9) {
      return std::to_string(static_cast<long long>(rounded));
    }
    std::string text = engine::Json(rounded).dump();
    return text;
  }
  if (value.is_array()) {
    std::string text = "[";
    for (size_t i = 0; i < value.size(); ++i) {
      if (i > 0) text += ", ";
      text += Inline(value[i]);
    }
    return text + "]";
  }
  if (value.is_object()) {
    std::string text = "{";
    bool first = true;
    for (const auto& [key, item] : value.items()) {
      if (!first) text += ", ";
      first = false;
      text += engine::Json(key).dump() + ": " + Inline(item);
    }
    return text + "}";
  }
  return value.dump();
}

void Write(const engine::Json& value, int indent, size_t used, std::string& out) {
  const std::string flat = Inline(value);
  const bool container = value.is_array() || value.is_object();
  if (!container || used + flat.size() <= kLineWidth || value.empty()) {
    out += flat;
    return;
  }
  const std::string inner(static_cast<size_t>(indent + 2), ' ');
  const bool scalars =
      value.is_array() && std::all_of(value.begin(), value.end(), [](const auto& item) {
        return !item.is_array() && !item.is_object();
      });
  if (scalars) {
    // Long lists of ids fill their lines like text.
    out += "[\n" + inner;
    size_t column = inner.size();
    for (size_t i = 0; i < value.size(); ++i) {
      std::string item = Inline(value[i]) + (i + 1 < value.size() ? "," : "");
      if (column > inner.size() && column + 1 + item.size() > kLineWidth) {
        out += "\n" + inner;
        column = inner.size();
      } else if (column > inner.size()) {
        out += " ";
        ++column;
      }
      out += item;
      column += item.size();
    }
    out += "\n" + std::string(static_cast<size_t>(indent), ' ') + "]";
    return;
  }
  out += value.is_array() ? "[\n" : "{\n";
  size_t index = 0;
  for (const auto& [key, item] : value.items()) {
    out += inner;
    size_t lead = inner.size();
    if (value.is_object()) {
      const std::string name = engine::Json(key).dump() + ": ";
      out += name;
      lead += name.size();
    }
    Write(item, indent + 2, lead, out);
    if (++index < value.size()) out += ",";
    out += "\n";
  }
  out += std::string(static_cast<size_t>(indent), ' ');
  out += value.is_array() ? "]" : "}";
}

}  // namespace

double Round(double value) {
  const double rounded = std::round(value * 1000.0) / 1000.0;
  return rounded == 0.0 ? 0.0 : rounded;  // no "-0"
}

std::string FormatDocument(const engine::Json& document) {
  std::string out;
  Write(document, 0, 0, out);
  out += "\n";
  return out;
}

}  // namespace stagetool
