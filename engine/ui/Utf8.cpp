/*
 * Converts between UTF-8 bytes and code points. Next is the one decoder: Decode, Length, PopBack
 * and Truncate all step through it, so they agree on where a character ends and how broken bytes
 * count. Append is the one encoder, and Encode calls it per code point.
 */
#include "engine/ui/Utf8.h"

namespace engine::ui::Utf8 {

// Needs offset < text.size(), since the lead byte is read unchecked. It moves offset by at least
// one, which is what lets the callers' loops end. Example: E2 82 AC gives 0x2, then 0x82, then
// 0x20AC.
char32_t Next(std::string_view text, size_t& offset) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(offset);
  if (lead < 0x80) {
    ++offset;
    return lead;
  }
  int length = 0;
  char32_t value = 0;
  char32_t minimum = 0;
  if ((lead & 0xE0) == 0xC0) {
    length = 2, value = lead & 0x1F, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, value = lead & 0x0F, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, value = lead & 0x07, minimum = 0x10000;
  } else {
    ++offset;
    return kReplacement;
  }
  // A sequence cut off by the end of the text costs only its lead byte, and the bytes after it are
  // read again.
  if (offset + static_cast<size_t>(length) > text.size()) {
    ++offset;
    return kReplacement;
  }
  for (int i = 1; i < length; ++i) {
    const unsigned char next = byte(offset + static_cast<size_t>(i));
    if ((next & 0xC0) != 0x80) {
      ++offset;
      return kReplacement;
    }
    value = (value << 6) | (next & 0x3F);
  }
  // The whole sequence is skipped even when its value is then refused: C0 80 decodes to 0, below
  // the minimum 0x80, and yields one replacement for two bytes.
  offset += static_cast<size_t>(length);
  // Over-long forms and surrogates are not text.
  if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
    return kReplacement;
  }
  return value;
}

std::u32string Decode(std::string_view text) {
  std::u32string out;
  // Each code point takes at least one byte, so the byte count is an upper bound.
  out.reserve(text.size());
  for (size_t offset = 0; offset < text.size();)
    out.push_back(Next(text, offset));
  return out;
}

void Append(std::string& out, char32_t c) {
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = kReplacement;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::string Encode(std::u32string_view codePoints) {
  std::string out;
  for (char32_t c : codePoints)
    Append(out, c);
  return out;
}

size_t Length(std::string_view text) {
  size_t count = 0;
  for (size_t offset = 0; offset < text.size(); ++count)
    Next(text, offset);
  return count;
}

void PopBack(std::string& text) {
  if (text.empty()) return;
  size_t start = text.size() - 1;
  // Back over continuation bytes, at most three, to the lead byte.
  while (start > 0 && text.size() - start < 4 &&
         (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) {
    --start;
  }
  // Reading forward from start tells whether the tail is whole. In 61 E2 82 the read stops at 2,
  // not 3, so only the last byte goes.
  size_t check = start;
  Next(text, check);
  // A broken tail is removed one byte at a time, the way it was read.
  text.erase(check == text.size() ? start : text.size() - 1);
}

std::string Truncate(std::string_view text, size_t count) {
  size_t offset = 0;
  for (size_t i = 0; i < count && offset < text.size(); ++i)
    Next(text, offset);
  return std::string(text.substr(0, offset));
}

}  // namespace engine::ui::Utf8
