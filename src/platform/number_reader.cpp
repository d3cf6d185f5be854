/*
 * Turns text into 32-bit numbers for typed fields and for CP configuration values. Both paths skip
 * leading blanks and share ScanDigits, which reports whether it met a digit and whether the value
 * outgrew 32 bits. The callers differ in what they make of that: ParseUnsigned32 returns a status,
 * ParseHex32 turns a bad status into a message and 0, and ConvertCpNumber returns a number in
 * every case.
 */
#include "platform/number_reader.h"

namespace quillon {

namespace {

int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  // Above every radix in use, so the scan stops at such a character.
  return 99;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

bool HasHexPrefix(std::string_view text, std::size_t at) {
  return at + 1 < text.size() && text[at] == '0' && (text[at + 1] == 'x' || text[at + 1] == 'X');
}

struct Scan {
  bool anyDigit = false;
  bool overflow = false;  // more than 32 bits
  std::uint32_t value = 0;
};

// Reads the digits of `radix` from `at` on (after an optional "0x" in hexadecimal).
Scan ScanDigits(std::string_view text, std::size_t at, int radix) {
  // Without a hexadecimal digit after it the prefix stays, so "0xg" reads the "0" and stops at
  // "x".
  if (radix == 16 && HasHexPrefix(text, at) && at + 2 < text.size() && DigitValue(text[at + 2]) < 16) at += 2;
  Scan scan;
  std::uint64_t value = 0;
  for (; at < text.size(); ++at) {
    const int digit = DigitValue(text[at]);
    if (digit >= radix) break;
    scan.anyDigit = true;
    value = value * static_cast<unsigned>(radix) + static_cast<unsigned>(digit);
    if (value > 0xFFFFFFFFULL) {
      scan.overflow = true;
      // Clamped, the next step stays far below 64 bits, and the overflow flag remains set.
      value = 0xFFFFFFFFULL;  // keep reading digits without growing further
    }
  }
  scan.value = static_cast<std::uint32_t>(value);
  return scan;
}

std::size_t SkipBlanks(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  return i;
}

}  // namespace

ParsedNumber ParseUnsigned32(std::string_view text, int radix) {
  const std::size_t start = SkipBlanks(text);
  if (start == text.size()) return {NumberStatus::Ok, 0};
  const Scan scan = ScanDigits(text, start, radix);
  if (!scan.anyDigit) return {NumberStatus::NotANumber, 0};
  if (scan.overflow) return {NumberStatus::OutOfRange, 0};
  return {NumberStatus::Ok, scan.value};
}

std::uint32_t ParseHex32(std::string_view text, Prompter& prompter) {
  ParsedNumber parsed = ParseUnsigned32(text, 16);
  // Unlike a box, this reader wants digits: a blank text is not a number.
  if (parsed.Ok() && SkipBlanks(text) == text.size()) parsed.status = NumberStatus::NotANumber;
  switch (parsed.status) {
    case NumberStatus::NotANumber:
      prompter.ShowMessage("Invalid digitals!");
      return 0;
    case NumberStatus::OutOfRange:
      prompter.ShowMessage("Out of range!");
      return 0;
    case NumberStatus::Ok:
      break;
  }
  return parsed.value;
}

std::uint32_t ConvertCpNumber(std::string_view text, int radix) {
  std::size_t i = SkipBlanks(text);
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  if (radix == 0) {
    if (HasHexPrefix(text, i)) {
      // The prefix is left in place for ScanDigits to skip.
      radix = 16;
    } else if (i < text.size() && text[i] == '0') {
      // "017" gives 15, and "08" gives 0 because 8 ends an octal number.
      radix = 8;
    } else {
      radix = 10;
    }
  }
  const Scan scan = ScanDigits(text, i, radix);
  // Tested before the sign, so "-4294967296" gives 0xFFFFFFFF as well.
  if (scan.overflow) return 0xFFFFFFFFU;
  // Unsigned subtraction wraps: "-1" gives 0xFFFFFFFF.
  return negative ? 0U - scan.value : scan.value;
}

int NextRollnumRadixOf(std::string_view text) {
  if (text.empty() || text[0] != '0') return 10;
  if (text.size() > 1 && (text[1] == 'x' || text[1] == 'X')) return 16;
  return 8;
}

}  // namespace quillon
