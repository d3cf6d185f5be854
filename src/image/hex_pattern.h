#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// The search pattern typed into the find box: hexadecimal numbers separated by white space, each standing for the
// fewest bytes that hold its value, most significant byte first ("2E8" and "02E8" both give 02 E8, "0002" gives
// 02, "12 3456" gives 12 34 56).
namespace quillon {

inline constexpr std::size_t kMaxPatternBytes = 1024;
inline constexpr std::size_t kMaxPatternTokenDigits = 16;  // one token is at most a 64-bit number

enum class HexPatternStatus {
  Ok,
  Blank,         // no number at all (empty, or only blanks and plus signs)
  NotHex,        // a token holds a character that is not a hexadecimal digit
  TokenTooLong,  // a token of more than kMaxPatternTokenDigits digits
  TooManyBytes,  // more than kMaxPatternBytes bytes in all
};

struct [[nodiscard]] HexPattern {
  HexPatternStatus status = HexPatternStatus::Blank;
  std::vector<std::uint8_t> bytes;  // empty unless status is Ok
};

// Blanks and "+" signs at both ends are removed, the rest is cut at runs of white space, and each token is read as
// a hexadecimal number of up to 64 bits contributing 1 to 8 bytes.
HexPattern GetHexBytes(std::string_view text);

}  // namespace quillon
