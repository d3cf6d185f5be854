#pragma once

#include <cstdint>
#include <string_view>

#include "platform/prompter.h"

// The one reader of numbers in text, for the fields the operator types and the values of the CP configuration
// files. Both follow strtoul-style rules: leading blanks skipped; in hexadecimal an optional "0x"/"0X" prefix (only
// when a hexadecimal digit follows it; otherwise the "0" is the number); the value ends at the first character that
// is not a digit of the radix.
namespace quillon {

// --- Fields the operator types ----------------------------------------------------------------------------------
// An empty or blank text reads as 0; a text with no digit where digits were expected is not a number; a value
// needing more than 32 bits is out of range. No sign is taken.

enum class NumberStatus { Ok, NotANumber, OutOfRange };

struct [[nodiscard]] ParsedNumber {
  NumberStatus status = NumberStatus::Ok;
  std::uint32_t value = 0;
  bool Ok() const { return status == NumberStatus::Ok; }
};

// Radix 10 or 16. Empty or blank text gives Ok with 0.
[[nodiscard]] ParsedNumber ParseUnsigned32(std::string_view text, int radix);

// The main window's hexadecimal reader: on text with no digit (a blank text included) shows "Invalid digitals!", on a
// value beyond 32 bits "Out of range!", and gives 0 in both cases.
std::uint32_t ParseHex32(std::string_view text, Prompter& prompter);

// --- Values of the CP configuration files ------------------------------------------------------------------------
// An optional sign ("-" negates modulo 2^32); text without digits gives 0; a value beyond 32 bits gives 0xFFFFFFFF.

// `radix` 8, 10 or 16, or 0 for the automatic radix: "0x"/"0X" first means hexadecimal, otherwise a leading "0"
// octal, otherwise decimal.
std::uint32_t ConvertCpNumber(std::string_view text, int radix);

// The notation of a "Next rollnum" text: 16 when it begins with "0x"/"0X", 8 when it begins with "0" followed by
// anything else (a lone "0" included), 10 otherwise.
int NextRollnumRadixOf(std::string_view text);

}  // namespace quillon
