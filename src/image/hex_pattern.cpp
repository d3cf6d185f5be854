/*
 * Parses in one pass over a view of the text, adding bytes token by token; the first fault drops
 * them, so the result is a whole pattern or a bare status.
 */
#include "image/hex_pattern.h"

#include <cctype>

#include "platform/text_format.h"

namespace quillon {

namespace {

HexPattern Refused(HexPatternStatus status) { return HexPattern{status, {}}; }

}  // namespace

HexPattern GetHexBytes(std::string_view text) {
  const auto trimmed = [](char c) { return IsAsciiSpace(c) || c == '+'; };
  while (!text.empty() && trimmed(text.front())) text.remove_prefix(1);
  while (!text.empty() && trimmed(text.back())) text.remove_suffix(1);
  if (text.empty()) return Refused(HexPatternStatus::Blank);

  HexPattern pattern{HexPatternStatus::Ok, {}};
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && IsAsciiSpace(text[i])) ++i;
    const std::size_t start = i;
    std::uint64_t value = 0;
    for (; i < text.size() && !IsAsciiSpace(text[i]); ++i) {
      if (std::isxdigit(static_cast<unsigned char>(text[i])) == 0) return Refused(HexPatternStatus::NotHex);
      // Tested before the shift, so a 17th digit, even after leading zeros, is refused instead of
      // pushing the top four bits out of value.
      if (i - start >= kMaxPatternTokenDigits) return Refused(HexPatternStatus::TokenTooLong);
      const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
      value = (value << 4) | static_cast<std::uint64_t>(c <= '9' ? c - '0' : c - 'a' + 10);
    }
    // Starting at one gives zero its byte; 2E8 shifted by 8 leaves 2, by 16 nothing: two bytes.
    int byteCount = 1;
    while (byteCount < 8 && (value >> (8 * byteCount)) != 0) ++byteCount;
    for (int k = byteCount - 1; k >= 0; --k) pattern.bytes.push_back(static_cast<std::uint8_t>(value >> (8 * k)));
    if (pattern.bytes.size() > kMaxPatternBytes) return Refused(HexPatternStatus::TooManyBytes);
  }
  return pattern;
}

}  // namespace quillon
