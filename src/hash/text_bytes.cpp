#include "hash/text_bytes.h"

#include <cstdint>

namespace quillon {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

struct DecodedChar {
  char32_t codePoint;  // kReplacement for a broken sequence
  std::size_t length;  // bytes taken from the input (1 for a broken sequence)
  bool valid;
};

// Decodes the UTF-8 character at the front of `text` (not empty). Overlong forms, surrogates and values past
// U+10FFFF are broken sequences.
DecodedChar DecodeFront(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text[0]);
  if (lead < 0x80) return {lead, 1, true};
  std::size_t length = 0;
  char32_t value = 0;
  char32_t minimum = 0;
  if ((lead & 0xE0) == 0xC0) {
    length = 2, value = lead & 0x1FU, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, value = lead & 0x0FU, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, value = lead & 0x07U, minimum = 0x10000;
  } else {
    return {kReplacement, 1, false};
  }
  if (text.size() < length) return {kReplacement, 1, false};
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[i]);
    if ((next & 0xC0) != 0x80) return {kReplacement, 1, false};
    value = (value << 6) | (next & 0x3FU);
  }
  if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return {kReplacement, 1, false};
  return {value, length, true};
}

void AppendUnit(std::string& out, std::uint32_t unit) {
  out.push_back(static_cast<char>(unit & 0xFFU));
  out.push_back(static_cast<char>((unit >> 8) & 0xFFU));
}

}  // namespace

std::string AnsiBytes(std::string_view utf8, const CodePage& codePage) {
  if (auto whole = codePage.FromUtf8(utf8)) return *whole;
  // Some character has no form in the code page: convert character by character. ASCII is the same in every
  // ANSI code page and is copied as it is.
  std::string out;
  while (!utf8.empty()) {
    const DecodedChar decoded = DecodeFront(utf8);
    const std::string_view character = utf8.substr(0, decoded.length);
    if (decoded.valid && decoded.codePoint < 0x80) {
      out.push_back(character[0]);
    } else if (auto converted = decoded.valid ? codePage.FromUtf8(character) : std::nullopt) {
      out += *converted;
    } else {
      out.push_back('?');
    }
    utf8.remove_prefix(decoded.length);
  }
  return out;
}

std::string Utf16LeBytes(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size() * 2);
  while (!utf8.empty()) {
    const DecodedChar decoded = DecodeFront(utf8);
    const std::uint32_t value = decoded.codePoint;
    if (value >= 0x10000) {
      const std::uint32_t offset = value - 0x10000;
      AppendUnit(out, 0xD800U + (offset >> 10));
      AppendUnit(out, 0xDC00U + (offset & 0x3FFU));
    } else {
      AppendUnit(out, value);
    }
    utf8.remove_prefix(decoded.length);
  }
  return out;
}

}  // namespace quillon
