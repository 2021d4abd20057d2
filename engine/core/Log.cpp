/*
 * Turns a message and its optional context object into a line, hands it to the live captures, and
 * prints it to stderr when its level reaches the threshold. Info, Warning and Error all end in
 * Write, which fixes that order. The threshold and the list of captures are shared by the whole
 * process; a LogCapture joins the list when constructed and leaves it when destroyed. Captures
 * keep the raw text, while the printed copy is escaped to stay on one line.
 */
#include "engine/core/Log.h"

#include <fmt/format.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace engine {
namespace {

LogLevel g_level = LogLevel::Info;
std::vector<LogCapture*> g_captures;

spdlog::logger& Logger() {
  // stderr keeps stdout free for the runner's own output (reports, traces to "-").
  static std::shared_ptr<spdlog::logger> logger = [] {
    // spdlog registers loggers by name and throws on a duplicate, so this must run once; the
    // static initializer sees to that.
    auto created = spdlog::stderr_color_mt("axel");
    created->set_pattern("%^[%l]%$ %v");
    // Lets everything through here, which leaves g_level as the one filter.
    created->set_level(spdlog::level::trace);
    return created;
  }();
  return *logger;
}

spdlog::level::level_enum ToSpd(LogLevel level) {
  switch (level) {
    case LogLevel::Info:
      return spdlog::level::info;
    case LogLevel::Warning:
      return spdlog::level::warn;
    case LogLevel::Error:
      return spdlog::level::err;
    case LogLevel::Off:
      break;
  }
  return spdlog::level::off;
}

bool IsControl(char c) {
  // Where char is signed, a UTF-8 byte such as 0xC3 would be negative and pass for a control byte
  // without this cast.
  const auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 || byte == 0x7f;
}

// Control bytes become \xNN; the characters in `backslashed` get a backslash in front.
void AppendEscaped(std::string& out, std::string_view text, std::string_view backslashed) {
  for (const char c : text) {
    // Tested before IsControl, so a character in the set gets a backslash and anything else below
    // 0x20 its hex form: a line feed becomes \x0a.
    if (backslashed.find(c) != std::string_view::npos) {
      out += '\\';
      out += c;
    } else if (IsControl(c)) {
      out += fmt::format("\\x{:02x}", static_cast<unsigned char>(c));
    } else {
      out += c;
    }
  }
}

// One call writes one line: a control byte that reached a message some other way than
// through Quoted still cannot start a line of its own. A line break that ends a message is the
// sink's own and is dropped.
std::string OneLine(std::string_view text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
    text.remove_suffix(1);
  std::string line;
  AppendEscaped(line, text, "");
  return line;
}

}  // namespace

std::string LogLine::Text() const {
  if (context.empty()) return message;
  return context + ": " + message;
}

void Log::Info(std::string_view message, const Object* context) {
  Write(LogLevel::Info, message, context);
}
void Log::Warning(std::string_view message, const Object* context) {
  Write(LogLevel::Warning, message, context);
}
void Log::Error(std::string_view message, const Object* context) {
  Write(LogLevel::Error, message, context);
}

void Log::Write(LogLevel level, std::string_view message, const Object* context) {
  // Off is a threshold and not a level a line can have, so such a line reaches neither the
  // captures nor the sink.
  if (level == LogLevel::Off) return;
  LogLine line{level, ContextPath(context), std::string(message)};
  // Ahead of the threshold test, so a capture also sees lines that are not printed.
  for (LogCapture* capture : g_captures)
    capture->lines_.push_back(line);
  // Relies on the order of the LogLevel values: at Warning, Info is dropped and Error printed; at
  // Off, even Error falls below.
  if (level < g_level) return;
  // The text is passed as an argument and not as the format, so braces in a message print as they
  // are.
  Logger().log(ToSpd(level), "{}", OneLine(line.Text()));
}

void Log::SetLevel(LogLevel level) {
  g_level = level;
}
LogLevel Log::Level() {
  return g_level;
}

// Matches whole lower-case names only, so "Info" fails. On failure level keeps its old value,
// which lets a caller preset a default.
bool Log::ParseLevel(std::string_view text, LogLevel& level) {
  static constexpr std::pair<std::string_view, LogLevel> kNames[] = {{"info", LogLevel::Info},
                                                                     {"warning", LogLevel::Warning},
                                                                     {"warn", LogLevel::Warning},
                                                                     {"error", LogLevel::Error},
                                                                     {"off", LogLevel::Off}};
  for (const auto& [name, value] : kNames) {
    if (name == text) {
      level = value;
      return true;
    }
  }
  return false;
}

std::string Log::ContextPath(const Object* context) {
  if (context == nullptr) return {};
  // A component without an object reads "<detached> (Wallet)". An object that is neither a
  // component nor a scene object has no path and gives its name alone.
  if (const auto* component = dynamic_cast<const Component*>(context)) {
    const GameObject* owner = component->gameObject();
    std::string path = owner != nullptr ? owner->HierarchyPath() : std::string("<detached>");
    return path + " (" + component->TypeName() + ")";
  }
  if (const auto* object = dynamic_cast<const GameObject*>(context)) return object->HierarchyPath();
  return context->Name();
}

std::string Log::Quoted(std::string_view name, char quote) {
  std::string text(1, quote);
  const char backslashed[] = {quote, '\\'};
  AppendEscaped(text, name, std::string_view(backslashed, 2));
  return text + quote;
}

std::string Log::Escaped(std::string_view text) {
  std::string escaped;
  AppendEscaped(escaped, text, "\\");
  return escaped;
}

LogCapture::LogCapture() {
  g_captures.push_back(this);
}
LogCapture::~LogCapture() {
  // Removes by address and not from the end, so captures may end in any order.
  std::erase(g_captures, this);
}

std::vector<std::string> LogCapture::Texts(LogLevel level) const {
  std::vector<std::string> texts;
  for (const LogLine& line : lines_) {
    if (line.level == level) texts.push_back(line.Text());
  }
  return texts;
}

// True only for a line whose whole text is equal, context prefix included; a part of a line does
// not match.
bool LogCapture::Contains(LogLevel level, std::string_view text) const {
  return std::any_of(lines_.begin(), lines_.end(), [&](const LogLine& line) {
    return line.level == level && line.Text() == text;
  });
}

// Counts this exact level, so asking for warnings leaves errors out.
size_t LogCapture::Count(LogLevel level) const {
  return static_cast<size_t>(std::count_if(
      lines_.begin(), lines_.end(), [&](const LogLine& line) { return line.level == level; }));
}

}  // namespace engine
