/*
 * Turns the range boxes' text into 32-bit numbers, and a count back into text.
 */
#include "image/range_fields.h"

#include "platform/text_format.h"

namespace quillon {

ParsedNumber ReadStartAddress(RangeFields& fields) { return ParseUnsigned32(fields.StartAddressText(), 16); }

ParsedNumber ReadLength(RangeFields& fields) {
  // The text "10" gives 16 with the box checked, 10 without.
  return ParseUnsigned32(fields.LengthText(), fields.LengthIsHex() ? 16 : 10);
}

void ShowLength(RangeFields& fields, std::uint32_t count) {
  fields.SetLengthText(fields.LengthIsHex() ? StrFormat("%X", count) : StrFormat("%u", count));
}

}  // namespace quillon
