/*
 * Converts the number texts of the configuration to 32 bits without ever failing: reading stops at
 * the first character that is no digit of the radix, and a text without digits gives 0. A separate
 * function tells which notation a text uses, so that it can be written back alike.
 */
#include "cpconfig/cp_numbers.h"

namespace quillon {

namespace {

int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  // 99 is above every radix in use, so any other character ends the number.
  return 99;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

bool HasHexPrefix(std::string_view text, std::size_t at) {
  return at + 1 < text.size() && text[at] == '0' && (text[at + 1] == 'x' || text[at + 1] == 'X');
}

}  // namespace

std::uint32_t ConvertCpNumber(std::string_view text, int radix) {
  std::size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  if (radix == 0) {
    if (HasHexPrefix(text, i)) {
      radix = 16;
    } else if (i < text.size() && text[i] == '0') {
      // The leading "0" stays in the text as a harmless digit; "09" gives 0, because 9 is no octal
      // digit.
      radix = 8;
    } else {
      radix = 10;
    }
  }
  // "0x" counts as a prefix only when a hexadecimal digit follows; otherwise the "0" is the number.
  if (radix == 16 && HasHexPrefix(text, i) && i + 2 < text.size() && DigitValue(text[i + 2]) < 16) i += 2;
  std::uint64_t value = 0;
  bool overflow = false;
  for (; i < text.size(); ++i) {
    const int digit = DigitValue(text[i]);
    if (digit >= radix) break;
    value = value * static_cast<unsigned>(radix) + static_cast<unsigned>(digit);
    // Holding the value at the 32-bit maximum keeps the next multiplication within 64 bits,
    // however many digits follow.
    if (value > 0xFFFFFFFFULL) {
      overflow = true;
      value = 0xFFFFFFFFULL;
    }
  }
  if (overflow) return 0xFFFFFFFFU;
  const auto result = static_cast<std::uint32_t>(value);
  // A minus sign wraps around, so "-1" gives 0xFFFFFFFF; an overflow returns before this and
  // ignores the sign.
  return negative ? 0U - result : result;
}

int NextRollnumRadixOf(std::string_view text) {
  if (text.empty() || text[0] != '0') return 10;
  if (text.size() > 1 && (text[1] == 'x' || text[1] == 'X')) return 16;
  // A lone "0" also counts as octal.
  return 8;
}

}  // namespace quillon
