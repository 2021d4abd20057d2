#include "engine/serial/DocumentFile.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <system_error>
#include <vector>

#include "engine/core/Log.h"

namespace engine {
namespace {

// Where the parser is, kept from its events so that a problem it cannot see (too deep, a key
// written twice) can still be named by its JSON pointer.
class ParsePosition {
 public:
  struct Refusal {
    std::string problem;
    std::string pointer;
  };

  bool OnEvent(int depth, nlohmann::json::parse_event_t event, const Json& parsed) {
    using Event = nlohmann::json::parse_event_t;
    switch (event) {
      case Event::object_start:
      case Event::array_start:
        if (depth >= DocumentFile::kMaxDepth) {
          throw Refusal{"nested deeper than " + std::to_string(DocumentFile::kMaxDepth) + " levels",
                        Pointer()};
        }
        Open(event == Event::array_start);
        break;
      case Event::key: {
        Frame& frame = frames_[depth_ - 1];
        frame.key = parsed.get_ref<const std::string&>();
        if (!frame.Remember(frame.key)) {
          throw Refusal{"the key " + Log::Quoted(frame.key) + " is written twice", Pointer()};
        }
        break;
      }
      case Event::object_end:
      case Event::array_end:
        --depth_;
        Advance();
        break;
      case Event::value:
        Advance();
        break;
    }
    return true;
  }

  // The value being parsed: the callback hears of a number only once it is read, so a number
  // the parser refuses is the next element of the innermost list, or its current key's value.
  std::string Pointer() const {
    std::string pointer;
    for (size_t at = 0; at < depth_; ++at) {
      const Frame& frame = frames_[at];
      pointer += '/';
      pointer += frame.array ? std::to_string(frame.index) : PointerToken(frame.key);
    }
    return pointer;
  }

 private:
  // One open object or list. Frames are kept for reuse as the parser goes in and out, so that
  // a document of many small objects does not allocate a key list for each.
  struct Frame {
    bool array = false;
    size_t index = 0;
    std::string key;
    // The keys seen so far: a short list searched in turn, and a set once the object is wide.
    std::vector<std::string> few;
    std::set<std::string> many;

    bool Remember(const std::string& name) {
      if (many.empty()) {
        if (std::find(few.begin(), few.end(), name) != few.end()) return false;
        if (few.size() < kFewKeys) {
          few.push_back(name);
          return true;
        }
        many.insert(few.begin(), few.end());
      }
      return many.insert(name).second;
    }
  };
  static constexpr size_t kFewKeys = 16;

  void Open(bool array) {
    if (depth_ == frames_.size()) frames_.emplace_back();
    Frame& frame = frames_[depth_++];
    frame.array = array;
    frame.index = 0;
    frame.key.clear();
    frame.few.clear();
    frame.many.clear();
  }

  void Advance() {
    if (depth_ > 0 && frames_[depth_ - 1].array) ++frames_[depth_ - 1].index;
  }

  std::vector<Frame> frames_;
  size_t depth_ = 0;  // frames in use
};

std::string LineAndColumn(std::string_view text, size_t byte) {
  // The parser counts bytes from 1 up to and including the one it stopped at.
  const size_t end = std::min(byte > 0 ? byte - 1 : 0, text.size());
  const size_t line = 1 + static_cast<size_t>(std::count(text.begin(), text.begin() + end, '\n'));
  const size_t lineStart = text.rfind('\n', end == 0 ? 0 : end - 1);
  const size_t column = lineStart == std::string_view::npos || end == 0 ? end + 1 : end - lineStart;
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// The parser's words are "number overflow parsing '1e400'"; the number is what a designer
// needs to find.
std::string OutOfRange(const nlohmann::json::out_of_range& error) {
  const std::string_view what = error.what();
  const size_t open = what.find('\'');
  const size_t close = what.rfind('\'');
  if (open == std::string_view::npos || close <= open) return "a number out of range";
  return "the number " + std::string(what.substr(open + 1, close - open - 1)) + " is out of range";
}

}  // namespace

ParsedDocument DocumentFile::Parse(std::string_view text) {
  ParsedDocument parsed;
  if (text.size() > kMaxBytes) {
    parsed.problem = "larger than 8 MB";
    return parsed;
  }
  ParsePosition position;
  try {
    parsed.json = Json::parse(text.begin(), text.end(),
                              [&](int depth, nlohmann::json::parse_event_t event, Json& value) {
                                return position.OnEvent(depth, event, value);
                              });
  } catch (const ParsePosition::Refusal& refusal) {
    parsed.problem = refusal.problem;
    parsed.pointer = refusal.pointer;
  } catch (const nlohmann::json::parse_error& error) {
    parsed.problem = "not JSON: syntax error at " + LineAndColumn(text, error.byte);
  } catch (const nlohmann::json::out_of_range& error) {
    // Only a number beyond a double's range gets here (1e400): it has no value to hold.
    parsed.problem = OutOfRange(error);
    parsed.pointer = position.Pointer();
  }
  if (!parsed.Ok()) parsed.json = Json();
  return parsed;
}

ParsedDocument DocumentFile::Read(const std::filesystem::path& file) {
  ParsedDocument parsed;
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error)) {
    parsed.problem = std::filesystem::exists(file, error) ? "not a file" : "no such file";
    return parsed;
  }
  const std::uintmax_t size = std::filesystem::file_size(file, error);
  if (error) {
    parsed.problem = "cannot read the file: " + error.message();
    return parsed;
  }
  if (size > kMaxBytes) {
    parsed.problem = "larger than 8 MB";
    return parsed;
  }
  std::ifstream in(file, std::ios::binary);
  std::string text(static_cast<size_t>(size), '\0');
  if (!in || !in.read(text.data(), static_cast<std::streamsize>(size))) {
    parsed.problem = "cannot read the file";
    return parsed;
  }
  return Parse(text);
}

}  // namespace engine
