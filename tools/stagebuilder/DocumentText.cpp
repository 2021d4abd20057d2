/*
 * Formats JSON as text that stays compact yet readable: a value goes on one line if it fits the
 * width, and is otherwise broken up one level at a time. Write tries Inline first and recurses
 * into the items when that gives up, passing down the column already reached. Floats are rounded
 * on the way out, so the text holds fewer digits than the document.
 */
#include "tools/stagebuilder/DocumentText.h"

#include <algorithm>
#include <cmath>

namespace stagetool {
namespace {

constexpr size_t kLineWidth = 150;

std::string Number(const engine::Json& value) {
  const double rounded = Round(value.get<double>());
  // Whole values lose their fraction, so 2.0 is written as 2; the bound keeps the cast within the
  // integer's range.
  if (rounded == std::floor(rounded) && std::abs(rounded) < 1e9) {
    return std::to_string(static_cast<long long>(rounded));
  }
  return engine::Json(rounded).dump();
}

// The value on one line, giving up (false) as soon as it is longer than `limit`: most of a
// stage does not fit, and building its whole text at every level would be wasted work.
bool Inline(const engine::Json& value, size_t limit, std::string& out) {
  if (value.is_number_float()) {
    out += Number(value);
  } else if (value.is_array()) {
    out += "[";
    for (size_t i = 0; i < value.size(); ++i) {
      if (i > 0) out += ", ";
      if (!Inline(value[i], limit, out)) return false;
    }
    out += "]";
  } else if (value.is_object()) {
    out += "{";
    bool first = true;
    for (const auto& [key, item] : value.items()) {
      if (!first) out += ", ";
      first = false;
      out += engine::Json(key).dump() + ": ";
      if (!Inline(item, limit, out)) return false;
    }
    out += "}";
  } else {
    out += value.dump();
  }
  // The limit applies to all of out, which therefore has to start empty; after a false it holds
  // only part of the value.
  return out.size() <= limit;
}

std::string Inline(const engine::Json& value) {
  std::string out;
  Inline(value, std::string::npos, out);
  return out;
}

void Write(const engine::Json& value, int indent, size_t used, std::string& out) {
  const bool container = value.is_array() || value.is_object();
  std::string flat;
  // The limit is the room left on the line: after two spaces of indent and the ten characters of
  // "tracks": it is 138.
  const bool fits = Inline(value, used < kLineWidth ? kLineWidth - used : 0, flat);
  if (!container || fits || value.empty()) {
    // A scalar cannot be broken and an empty container has nothing to break, so both are written
    // whole even when too long.
    out += fits ? flat : Inline(value);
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
      // The first item on a line is placed whatever its length, so an overlong one cannot cause
      // endless breaks; the 1 counts the separating space.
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
