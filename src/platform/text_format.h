#pragma once

#include <cstdarg>
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/printf_format.h"

// Text in the core is UTF-8. These helpers format printf-style (texts of any length are formatted in full)
// and count characters as a person sees them (code points), which is what the log's tail replacement counts.
namespace quillon {

QUILLON_PRINTF_FORMAT(1, 2) std::string StrFormat(const char* format, ...);
QUILLON_PRINTF_FORMAT(1, 0) std::string StrFormatV(const char* format, va_list args);

// `text` without the characters of `chars` at both ends (the whole text may go).
std::string_view TrimChars(std::string_view text, std::string_view chars);

// `text` as a message quotes it: at most its first `limit` bytes, followed by "..." when it was longer or `cut`
// (the caller read only part of it).
std::string QuotedPrefix(std::string_view text, std::size_t limit, bool cut = false);

// The white-space characters of the C locale (space, tab, CR, LF, vertical tab, form feed), whatever the locale.
constexpr bool IsAsciiSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// Number of code points in a UTF-8 text; bytes of a broken sequence count one each.
std::size_t Utf8Length(std::string_view text);

// Byte offset at which the last `count` code points of `text` begin (0 when the text is shorter).
std::size_t Utf8OffsetOfTail(std::string_view text, std::size_t count);

}  // namespace quillon
