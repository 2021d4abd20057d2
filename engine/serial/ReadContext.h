#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/serial/Json.h"

namespace engine {

class Object;
class Registry;

// Which document is being read, for the one line that reports its problem.
struct DocumentName {
  std::string kind;  // "scene", "template", "asset"
  std::string name;  // as the game asked for it: "Game", "Stages/Rink 02"
  std::string file;  // empty when there is no file to name

  // `scene "Game" (assets/scenes/Game.json)`
  std::string Describe() const;
  // The whole line: `<Describe> at <pointer>: <problem>`, without " at" for the document root.
  std::string ErrorLine(std::string_view pointer, std::string_view problem) const;
};

// State of reading one document: where in it we are, the local ids it defines, and the first
// problem met. Reading stops at that problem; the document is then refused as a whole.
class ReadContext {
 public:
  ReadContext(const Registry& registry, DocumentName document);

  const Registry& registry;
  const DocumentName& Document() const { return document_; }

  void Enter(std::string_view key) { path_.push_back(PointerToken(key)); }
  void Enter(size_t index) { path_.push_back(std::to_string(index)); }
  void Leave() { path_.pop_back(); }
  std::string Pointer() const;
  const std::vector<std::string>& Path() const { return path_; }
  void SetPath(std::vector<std::string> path) { path_ = std::move(path); }

  // Keeps the first problem, at the current place. Always false, so that readers can
  // `return context.Fail(...)`.
  bool Fail(std::string problem);
  bool Failed() const { return failed_; }
  // The line to log for the first problem.
  std::string ErrorLine() const { return document_.ErrorLine(failedAt_, problem_); }
  const std::string& Problem() const { return problem_; }
  const std::string& ProblemPointer() const { return failedAt_; }

  // Local ids are unique across the document; false (after failing) for a second use.
  bool DefineId(const std::string& id, Object& target);
  Object* FindId(const std::string& id) const;

  // An asset named by path, through Resources (cached, loaded on first use). nullptr after
  // failing with the reason.
  Object* LoadAsset(const std::string& path, std::type_index wanted, bool wantsTemplate);

  std::string TypeName(std::type_index type) const;

 private:
  DocumentName document_;
  std::vector<std::string> path_;
  bool failed_ = false;
  std::string problem_;
  std::string failedAt_;
  struct Definition {
    Object* target;
    std::string pointer;
  };
  std::unordered_map<std::string, Definition> ids_;
};

// Enters a key or index of the document for the life of the scope.
class ReadScope {
 public:
  ReadScope(ReadContext& context, std::string_view key) : context_(context) { context.Enter(key); }
  ReadScope(ReadContext& context, size_t index) : context_(context) { context.Enter(index); }
  ~ReadScope() { context_.Leave(); }
  ReadScope(const ReadScope&) = delete;
  ReadScope& operator=(const ReadScope&) = delete;

 private:
  ReadContext& context_;
};

// A JSON value as a message shows it: scalars as written, containers by kind.
std::string ShownValue(const Json& value);

}  // namespace engine
