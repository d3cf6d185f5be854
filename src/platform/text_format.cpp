/*
 * Formatting measures first and then writes into a string of that size, while the other functions
 * work on byte offsets in the caller's text. No state is kept between calls. StrFormat only packs
 * its arguments for StrFormatV, and both UTF-8 functions rely on one test for continuation bytes.
 */
#include "platform/text_format.h"

#include <cstdarg>
#include <cstdio>

namespace quillon {

std::string StrFormat(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = StrFormatV(format, args);
  va_end(args);
  return text;
}

std::string StrFormatV(const char* format, va_list args) {
  va_list copy;
  va_copy(copy, args);
  // Measuring uses up a va_list, so it runs on the copy and leaves `args` for the real write. Zero
  // or a negative result (a format error) gives an empty string.
  const int needed = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string text;
  if (needed > 0) {
    // One byte more for the terminating zero, dropped again below.
    text.resize(static_cast<std::size_t>(needed) + 1);
    std::vsnprintf(text.data(), text.size(), format, args);
    text.resize(static_cast<std::size_t>(needed));
  }
  return text;
}

std::string_view TrimChars(std::string_view text, std::string_view chars) {
  const std::size_t first = text.find_first_not_of(chars);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(chars) - first + 1);
}

namespace {
bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0U) == 0x80U; }
}  // namespace

std::size_t Utf8Length(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!IsContinuationByte(text[i])) ++count;
  }
  return count;
}

// For "a\xC3\xA9" and a count of 1 the offset goes from 3 to 2, a continuation byte, then to the
// lead byte at 1.
std::size_t Utf8OffsetOfTail(std::string_view text, std::size_t count) {
  std::size_t offset = text.size();
  while (count > 0 && offset > 0) {
    --offset;
    // Step back over continuation bytes to the lead byte of this code point.
    while (offset > 0 && IsContinuationByte(text[offset])) --offset;
    --count;
  }
  return offset;
}

std::string QuotedPrefix(std::string_view text, std::size_t limit, bool cut) {
  if (text.size() <= limit && !cut) return std::string(text);
  return std::string(text.substr(0, limit)) + "...";
}

}  // namespace quillon
