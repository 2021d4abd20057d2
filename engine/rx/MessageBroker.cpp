/*
 * Turns compiler type names into readable ones for message tracing and shuts down a broker's
 * channels. Trace asks TraceName for a channel's label, which comes from cxxName through the
 * optional style_; BareName and DottedName are two ways to shorten such a name.
 */
#include "engine/rx/MessageBroker.h"

#include <cxxabi.h>

#include <cstdlib>

namespace engine::rx {

namespace detail {

// Counts up from 1, so 0 is never handed out.
size_t NextTypeSlot() {
  static size_t next = 0;
  return ++next;
}

std::string CxxName(const std::type_info& type) {
  int status = 0;
  // __cxa_demangle allocates its result with malloc, hence std::free as the deleter.
  std::unique_ptr<char, void (*)(void*)> demangled(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  return status == 0 && demangled ? std::string(demangled.get()) : std::string(type.name());
}

}  // namespace detail

namespace {

// Where the last scope of a name begins, ignoring scopes inside template arguments.
size_t LastScopeEnd(std::string_view name) {
  // Depth keeps template arguments out: "a::B<c::D>" gives 3, the start of "B<c::D>".
  int depth = 0;
  size_t start = 0;
  for (size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    if (c == '<') ++depth;
    if (c == '>') --depth;
    if (depth == 0 && c == ':' && i + 1 < name.size() && name[i + 1] == ':') start = i + 2;
  }
  return start;
}

}  // namespace

std::string MessageBroker::BareName(std::string_view cxxName) {
  return std::string(cxxName.substr(LastScopeEnd(cxxName)));
}

std::string MessageBroker::DottedName(std::string_view cxxName) {
  std::string dotted;
  int depth = 0;
  for (size_t i = 0; i < cxxName.size(); ++i) {
    const char c = cxxName[i];
    if (c == '<') ++depth;
    if (c == '>') --depth;
    if (depth == 0 && c == ':' && i + 1 < cxxName.size() && cxxName[i + 1] == ':') {
      dotted += '.';
      // Skips the second colon, so "a::B<c::D>" becomes "a.B<c::D>".
      ++i;
      continue;
    }
    dotted += c;
  }
  return dotted;
}

MessageBroker::~MessageBroker() {
  Dispose();
}

MessageBroker& MessageBroker::Default() {
  static MessageBroker broker;
  return broker;
}

void MessageBroker::Dispose() {
  for (Channel& channel : channels_) {
    // The core stays in its channel, so the destructor passes it to disposeAll again after an
    // explicit Dispose.
    if (channel.core) channel.disposeAll(channel.core.get());
  }
}

const std::string& MessageBroker::TraceName(Channel& channel) {
  // Built on first use and then kept; a later style_ shows only once traceName is emptied.
  if (channel.traceName.empty()) {
    const std::string cxxName = channel.cxxName();
    channel.traceName = style_ ? style_(cxxName) : cxxName;
  }
  return channel.traceName;
}

void MessageBroker::Trace(Engine& engine, Channel& channel, const TraceFields* fields) {
  engine.TracePublish(TraceName(channel), fields != nullptr ? fields->Dump() : std::string());
}

}  // namespace engine::rx
