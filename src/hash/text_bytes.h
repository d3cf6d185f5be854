#pragma once

#include <string>
#include <string_view>

#include "platform/code_page.h"

// The bytes that a text stands for in the two encodings the MD5 tool offers (internal text is UTF-8).
namespace quillon {

// The text in the 8-bit code page. Characters the code page cannot hold become '?', the default character of the
// code pages in use, so that every text has an ANSI form; bytes that are not valid UTF-8 also become '?'.
std::string AnsiBytes(std::string_view utf8, const CodePage& codePage);

// The text's UTF-16 code units, two bytes each, low byte first; no byte-order mark, no terminating zero.
// Characters beyond U+FFFF become surrogate pairs; bytes that are not valid UTF-8 become U+FFFD.
std::string Utf16LeBytes(std::string_view utf8);

}  // namespace quillon
