#pragma once

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace kits {

// One analytics parameter value: what the services accept.
using ParamValue = std::variant<bool, int64_t, double, std::string>;

// Event parameters by name, kept in the order they were first set (services send them in that
// order). Setting a name again replaces its value in place.
class Parameters {
 public:
  using Entry = std::pair<std::string, ParamValue>;

  Parameters() = default;
  Parameters(std::initializer_list<Entry> entries);

  void Set(std::string_view name, ParamValue value);
  // Plain C++ values keep their kind: any integer is a whole number, a double stays a double.
  template <std::integral I>
  requires(!std::same_as<I, bool>) void Set(std::string_view name, I value) {
    Set(name, ParamValue(static_cast<int64_t>(value)));
  }
  void Set(std::string_view name, bool value) { Set(name, ParamValue(value)); }
  void Set(std::string_view name, double value) { Set(name, ParamValue(value)); }
  void Set(std::string_view name, const char* value) { Set(name, ParamValue(std::string(value))); }
  void Set(std::string_view name, std::string value) { Set(name, ParamValue(std::move(value))); }
  const ParamValue* Find(std::string_view name) const;
  bool empty() const { return entries_.empty(); }
  size_t size() const { return entries_.size(); }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }
  bool operator==(const Parameters&) const = default;

 private:
  std::vector<Entry> entries_;
};

// Parameters "may be absent": no map at all is not the same as an empty one.
using OptionalParameters = std::optional<Parameters>;

// The value as text: 5, 2.5, true, or the string itself.
std::string TextOf(const ParamValue& value);
// A JSON object of the parameters ("{}" when absent), numbers and flags kept as JSON types.
std::string ToJson(const OptionalParameters& parameters);
// The same, appended to `out` (a buffer reused from event to event allocates nothing).
void AppendJson(std::string& out, const Parameters* parameters);

}  // namespace kits
