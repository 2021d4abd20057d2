/*
 * Keeps event parameters as an ordered list of pairs and writes them as plain text or JSON. Set is
 * the one way in, which keeps names unique and so keeps repeated keys out of the JSON object. The
 * JSON is built by hand, straight onto the end of the caller's string: AppendJson walks the
 * entries, AppendJsonValue picks the form by the type held, and AppendJsonString escapes text and
 * repairs bad bytes.
 */
#include "kits/core/Parameters.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

namespace kits {

// Goes through Set, so a name listed twice keeps its first place and its last value: a=1, b=2, a=3
// gives a=3, b=2.
Parameters::Parameters(std::initializer_list<Entry> entries) {
  for (const Entry& entry : entries)
    Set(entry.first, entry.second);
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

// Null when the name is not set. The pointer leads into the entry vector, so it may dangle once
// Set adds another name.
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
    // A whole double keeps its decimal point here: 5.0 reads "5.0", while AppendJsonValue writes
    // it as 5.
    std::string operator()(double number) const { return nlohmann::json(number).dump(); }
    std::string operator()(const std::string& text) const { return text; }
  };
  return std::visit(Visitor{}, value);
}

namespace {

// Length of the valid UTF-8 sequence starting at text[i], or 0 when it is not one.
size_t Utf8Length(std::string_view text, size_t i) {
  // Plain char may be signed, which would make the range checks on bytes from 0x80 up fail.
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  size_t length = 0;
  uint32_t point = 0;
  // 0xC0 and 0xC1 are left out because they could only start overlong forms. For C3 A9, the lead
  // gives 3 and the next byte 0x29, so the point is 0xE9.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    point = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    point = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    point = lead & 0x07u;
  } else {
    return 0;
  }
  if (i + length > text.size()) return 0;
  for (size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0u) != 0x80u) return 0;
    point = (point << 6) | (byte(i + k) & 0x3Fu);
  }
  // One code point must have one spelling: E0 80 AF decodes to 0x2F, far below 0x800, and is
  // refused. Two-byte forms need no test, as the lead range already excludes their overlong cases.
  const bool overlong = (length == 3 && point < 0x800) || (length == 4 && point < 0x10000);
  const bool surrogate = point >= 0xD800 && point <= 0xDFFF;
  return overlong || surrogate || point > 0x10FFFF ? 0 : length;
}

// Bytes that stand for themselves inside a JSON string.
constexpr std::array<bool, 256> kPlain = [] {
  std::array<bool, 256> plain{};
  for (int c = 0x20; c < 0x80; ++c)
    plain[static_cast<size_t>(c)] = c != '"' && c != '\\';
  return plain;
}();

// A JSON string: quotes, backslashes and control characters escaped, and any byte that is not
// part of valid UTF-8 replaced, so a stray byte in a typed name never loses the whole event.
void AppendJsonString(std::string& out, std::string_view text) {
  out += '"';
  for (size_t i = 0; i < text.size();) {
    // Runs of plain characters go in at once: names and values are mostly plain.
    size_t plain = i;
    // The cast matters: a negative char would index outside the table.
    while (plain < text.size() && kPlain[static_cast<unsigned char>(text[plain])])
      ++plain;
    if (plain > i) {
      out.append(text.data() + i, plain - i);
      i = plain;
      continue;
    }
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
      ++i;
    } else if (c < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      out += escaped;
      ++i;
    } else if (c < 0x80) {
      out += static_cast<char>(c);
      ++i;
    } else if (const size_t length = Utf8Length(text, i); length > 0) {
      out.append(text.substr(i, length));
      i += length;
    } else {
      // Writes U+FFFD and skips a single byte, so that a valid sequence right after a stray byte
      // is still kept.
      out += "\xEF\xBF\xBD";
      ++i;
    }
  }
  out += '"';
}

void AppendJsonValue(std::string& out, const ParamValue& value) {
  struct Visitor {
    std::string& out;
    void operator()(bool flag) const { out += flag ? "true" : "false"; }
    void operator()(int64_t number) const {
      // The longest int64_t takes 20 characters with its sign. to_chars writes no terminator,
      // hence the append by range.
      char digits[24];
      const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
      out.append(digits, end);
    }
    void operator()(double number) const {
      if (!std::isfinite(number)) {
        out += "null";  // JSON has no NaN or infinity
        return;
      }
      char digits[32];
      const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
      out.append(digits, end);
    }
    void operator()(const std::string& text) const { AppendJsonString(out, text); }
  };
  std::visit(Visitor{out}, value);
}

}  // namespace

std::string ToJson(const OptionalParameters& parameters) {
  std::string out;
  AppendJson(out, parameters ? &*parameters : nullptr);
  return out;
}

void AppendJson(std::string& out, const Parameters* parameters) {
  if (!parameters || parameters->empty()) {
    out += "{}";
    return;
  }
  out += '{';
  bool first = true;
  for (const auto& [name, value] : *parameters) {
    if (!first) out += ',';
    first = false;
    AppendJsonString(out, name);
    out += ':';
    AppendJsonValue(out, value);
  }
  out += '}';
}

}  // namespace kits
