#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Object;

enum class LogLevel { Info, Warning, Error, Off };

// One written line, as a test sink keeps it.
struct LogLine {
  LogLevel level;
  std::string context;  // hierarchy path of the context object, empty without one
  std::string message;
  std::string Text() const;  // "context: message", or the message alone
};

// The engine's log. Every line may carry a context object so that a reader can find the
// object that complained; its hierarchy path is written in front of the message.
class Log {
 public:
  static void Info(std::string_view message, const Object* context = nullptr);
  static void Warning(std::string_view message, const Object* context = nullptr);
  static void Error(std::string_view message, const Object* context = nullptr);
  static void Write(LogLevel level, std::string_view message, const Object* context = nullptr);

  static void SetLevel(LogLevel level);
  static LogLevel Level();
  // Accepts "info", "warning" (or "warn"), "error" and "off"; false for anything else.
  static bool ParseLevel(std::string_view text, LogLevel& level);

  // "Root/Child/Leaf" for an object; a component adds its type: "Root/Leaf (Wallet)".
  static std::string ContextPath(const Object* context);

  // A name from outside the code (a key, a scene, a file) as a line shows it: in double
  // quotes, with quotes and backslashes escaped and control bytes as \xNN, so that whatever it
  // holds it reads as one name on one line. Lines that name content names (animator
  // parameters) quote them with '.
  static std::string Quoted(std::string_view name, char quote = '"');
  // The same escapes without the quotes, for a path written in parentheses.
  static std::string Escaped(std::string_view text);
};

// Collects every line written while it exists, whatever the level, so a test can assert on
// exact texts. Captures nest; the innermost one and all outer ones see each line.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<LogLine>& Lines() const { return lines_; }
  std::vector<std::string> Texts(LogLevel level) const;
  bool Contains(LogLevel level, std::string_view text) const;
  size_t Count(LogLevel level) const;
  void Clear() { lines_.clear(); }

 private:
  friend class Log;
  std::vector<LogLine> lines_;
};

}  // namespace engine
