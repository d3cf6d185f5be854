/*
 * Turns a typed block range into a first and a last number, or into a status that tells why it
 * could not. The outer blanks go first, the rest is cut at the dashes, and the part count is
 * checked before a number is read.
 */
#include "operations/erase_range.h"

#include "platform/number_reader.h"
#include "platform/text_format.h"

namespace quillon {

namespace {

constexpr std::string_view kBlanks = " \t\r\n\v\f";

std::string_view TrimBlanks(std::string_view text) { return TrimChars(text, kBlanks); }

std::vector<std::string_view> SplitAtDashes(std::string_view text) {
  // Outer dashes are dropped, so "-5-" gives the one part "5", while "3--5" keeps its empty middle
  // and counts as three parts.
  text = TrimChars(text, "-");
  if (text.empty()) return {};
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t dash = text.find('-', start);
    parts.push_back(text.substr(start, dash == std::string_view::npos ? std::string_view::npos : dash - start));
    if (dash == std::string_view::npos) break;
    start = dash + 1;
  }
  return parts;
}

// Reads one part into `value`; false with the status set when it is no decimal number.
bool ReadPart(std::string_view part, std::uint32_t& value, EraseRange& range) {
  const std::string_view trimmed = TrimBlanks(part);
  ParsedNumber parsed = ParseUnsigned32(trimmed, 10);
  // Set here so that an empty part is refused whatever the reader returns for empty text.
  if (trimmed.empty()) parsed.status = NumberStatus::NotANumber;
  if (parsed.Ok()) {
    value = parsed.value;
    return true;
  }
  range.status =
      parsed.status == NumberStatus::OutOfRange ? EraseRangeStatus::OutOfRange : EraseRangeStatus::NotANumber;
  range.badPart = std::string(trimmed);
  return false;
}

}  // namespace

EraseRange ParseEraseRange(std::string_view text) {
  EraseRange range;
  const std::string_view trimmed = TrimBlanks(text);
  if (trimmed.empty()) {
    range.status = EraseRangeStatus::Empty;
    return range;
  }
  const std::vector<std::string_view> parts = SplitAtDashes(trimmed);
  if (parts.size() > 2) {
    range.status = EraseRangeStatus::TooManyParts;
    return range;
  }
  if (parts.empty()) {
    range.status = EraseRangeStatus::NoPart;
    return range;
  }
  // For "7" front and back are the same part, so both ends become 7. When the second part fails,
  // `first` is already filled: check the status before using the numbers.
  if (!ReadPart(parts.front(), range.first, range)) return range;
  if (!ReadPart(parts.back(), range.last, range)) return range;
  return range;
}

}  // namespace quillon
