#pragma once

#include <cstdint>
#include <string_view>

#include "platform/prompter.h"

// Reading numbers the operator typed: strtoul-style rules (leading blanks skipped; in hexadecimal an optional
// "0x" prefix; the value ends at the first character that is not a digit of the radix). An empty or blank text
// reads as 0; a text with no digit where digits were expected is not a number; a value needing more than
// 32 bits is out of range.
namespace quillon {

enum class NumberStatus { Ok, NotANumber, OutOfRange };

struct ParsedNumber {
  NumberStatus status = NumberStatus::Ok;
  std::uint32_t value = 0;
  bool Ok() const { return status == NumberStatus::Ok; }
};

// Radix 10 or 16. Empty or blank text gives Ok with 0.
ParsedNumber ParseUnsigned32(std::string_view text, int radix);

// The main window's hexadecimal reader: on text with no digit (a blank text included) shows "Invalid digitals!", on a value beyond
// 32 bits "Out of range!", and gives 0 in both cases.
std::uint32_t ParseHex32(std::string_view text, Prompter& prompter);

}  // namespace quillon
