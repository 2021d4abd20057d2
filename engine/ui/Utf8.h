#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace engine::ui {

// Text arrives as UTF-8 from documents, the keyboard and the store; these read it without
// trusting it. A byte that does not start or continue a valid sequence reads as U+FFFD, so bad
// input shows as a replacement mark instead of cutting the rest of the text.
namespace Utf8 {

inline constexpr char32_t kReplacement = 0xFFFD;

// The code point at `offset`, moving `offset` past it.
char32_t Next(std::string_view text, size_t& offset);
std::u32string Decode(std::string_view text);
void Append(std::string& out, char32_t codePoint);
std::string Encode(std::u32string_view codePoints);
size_t Length(std::string_view text);
// Drops the last code point (what Backspace removes).
void PopBack(std::string& text);
// At most `count` code points from the start.
std::string Truncate(std::string_view text, size_t count);

}  // namespace Utf8
}  // namespace engine::ui
