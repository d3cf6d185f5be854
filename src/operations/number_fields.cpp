/*
 * Turns typed text into a 32-bit number in two layers. ParseUnsigned32 reports a status and shows
 * nothing; ParseHex32 calls it with radix 16, is stricter about blank text, and turns a bad status
 * into a message and 0.
 */
#include "operations/number_fields.h"

namespace quillon {

namespace {

int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  // Above either radix, so the digit loop stops at such a character.
  return 99;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

}  // namespace

ParsedNumber ParseUnsigned32(std::string_view text, int radix) {
  std::size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  if (i == text.size()) return {NumberStatus::Ok, 0};
  // The prefix is skipped only when a hexadecimal digit follows: "0x1F" gives 0x1F, while "0xG"
  // stops at the x and gives 0.
  if (radix == 16 && i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X') &&
      i + 2 < text.size() && DigitValue(text[i + 2]) < 16) {
    i += 2;
  }
  std::uint64_t value = 0;
  bool anyDigit = false;
  bool overflow = false;
  for (; i < text.size(); ++i) {
    const int digit = DigitValue(text[i]);
    // A sign is no digit either, so "-1" ends here at once and is not a number.
    if (digit >= radix) break;
    anyDigit = true;
    value = value * static_cast<unsigned>(radix) + static_cast<unsigned>(digit);
    if (value > 0xFFFFFFFFULL) {
      // The flag is needed because a clamped value looks like a real FFFFFFFF. Hexadecimal
      // "100000000" reaches 0x100000000 at its ninth digit and is out of range.
      overflow = true;
      value = 0xFFFFFFFFULL;  // keep reading digits without growing further
    }
  }
  if (!anyDigit) return {NumberStatus::NotANumber, 0};
  if (overflow) return {NumberStatus::OutOfRange, 0};
  return {NumberStatus::Ok, static_cast<std::uint32_t>(value)};
}

std::uint32_t ParseHex32(std::string_view text, Prompter& prompter) {
  ParsedNumber parsed = ParseUnsigned32(text, 16);
  // Unlike a box, this reader wants digits: a blank text is not a number.
  if (parsed.Ok() && text.find_first_not_of(" \t\r\n\v\f") == std::string_view::npos) {
    parsed.status = NumberStatus::NotANumber;
  }
  switch (parsed.status) {
    case NumberStatus::NotANumber:
      prompter.ShowMessage("Invalid digitals!");
      // Callers cannot tell this 0 from a typed "0".
      return 0;
    case NumberStatus::OutOfRange:
      prompter.ShowMessage("Out of range!");
      return 0;
    case NumberStatus::Ok:
      break;
  }
  return parsed.value;
}

}  // namespace quillon
