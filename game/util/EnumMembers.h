#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace QuillLibrary {

// The declared members of a game enumeration, in declaration order, with the names code and
// content use for them. Specialised next to each enumeration that needs its names (stored keys,
// documents) or the set of its members (random picks):
//
//   template <> struct QuillLibrary::EnumMembers<Gait> {
//     static constexpr std::array<std::pair<const char*, Gait>, 2> kMembers{
//         {{"Walk", Gait::Walk}, {"Run", Gait::Run}}};
//   };
template <typename E>
struct EnumMembers;

template <typename E>
concept ListedEnum = std::is_enum_v<E> && requires {
  EnumMembers<E>::kMembers.size();
};

// The member's declared name; a value no member has is written as its number, so that a key
// built from it still names what was passed.
template <ListedEnum E>
std::string EnumName(E value) {
  for (const auto& [name, member] : EnumMembers<E>::kMembers) {
    if (member == value) return name;
  }
  return std::to_string(static_cast<std::underlying_type_t<E>>(value));
}

}  // namespace QuillLibrary
