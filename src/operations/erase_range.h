#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The erase range field: one block number, or two joined by "-", in decimal.
namespace quillon {

enum class EraseRangeStatus {
  Ok,
  Empty,         // nothing but blanks: "参数不能为空！"
  TooManyParts,  // more than two parts: "参数太多！"
  NoPart,        // only "-" characters: nothing to erase
  NotANumber,    // a part without a decimal number (`badPart` holds it)
  OutOfRange,    // a part beyond 32 bits (`badPart` holds it)
};

struct EraseRange {
  EraseRangeStatus status = EraseRangeStatus::Ok;
  std::uint32_t first = 0;
  std::uint32_t last = 0;
  std::string badPart;
};

// Removes blanks at both ends, then every "-" at the start and the end, and cuts the rest at each "-" (an empty
// part between two neighbouring "-" counts). One part stands for both ends. Each part, without its blanks, is read
// strtoul-style as decimal; an empty part is not a number, so "- -" sends nothing.
EraseRange ParseEraseRange(std::string_view text);

}  // namespace quillon
