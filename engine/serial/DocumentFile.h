#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/serial/Json.h"

namespace engine {

// The text of a document, parsed, or why it could not be.
struct ParsedDocument {
  Json json;
  std::string problem;  // empty when parsed
  std::string pointer;  // where the problem is, when it is inside the document

  bool Ok() const { return problem.empty(); }
};

// Reads documents from disk with limits a hostile file cannot get past: the size is checked
// before anything is read and the nesting depth while parsing, so neither memory nor the stack
// are at the mercy of the file. Safe to call from any thread: it touches nothing shared.
class DocumentFile {
 public:
  static constexpr std::uintmax_t kMaxBytes = 8u * 1024u * 1024u;
  static constexpr int kMaxDepth = 64;

  static ParsedDocument Read(const std::filesystem::path& file);
  static ParsedDocument Parse(std::string_view text);
};

}  // namespace engine
