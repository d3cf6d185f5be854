#pragma once

#include <cstdint>
#include <string_view>

// Numbers in the CP configuration files are read the way unsigned text-to-number conversion reads them: leading
// blanks skipped, an optional sign ("-" negates modulo 2^32), digits up to the first character that is not a digit
// of the radix. Text without digits gives 0; a value beyond 32 bits gives 0xFFFFFFFF.
namespace quillon {

// `radix` 8, 10 or 16 (16 accepts an optional "0x"/"0X"), or 0 for the automatic radix: "0x"/"0X" first means
// hexadecimal, otherwise a leading "0" octal, otherwise decimal.
std::uint32_t ConvertCpNumber(std::string_view text, int radix);

// The notation of a "Next rollnum" text: 16 when it begins with "0x"/"0X", 8 when it begins with "0" followed by
// anything else (a lone "0" included), 10 otherwise.
int NextRollnumRadixOf(std::string_view text);

}  // namespace quillon
