/*
 * Looks up rows of the chip model table by name, detect code or chip type, all through one linear
 * search. Results point into the table, so callers must not delete them; nullptr means no match.
 */
#include "device/chip_models.h"

#include <algorithm>

namespace quillon {

namespace {

// The first matching row wins, so table order decides between duplicates.
template <typename Matches>
const ChipModelSpec* FirstRow(Matches matches) {
  for (const ChipModelSpec& row : kChipModels) {
    if (matches(row)) return &row;
  }
  return nullptr;
}

}  // namespace

const ChipModelSpec* ChipModelOfEntry(std::string_view name) {
  if (name.empty()) return nullptr;
  return FirstRow([name](const ChipModelSpec& row) { return row.name == name; });
}

const ChipModelSpec* ChipModelNamed(std::string_view name) {
  const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
  return FirstRow([&](const ChipModelSpec& row) {
    // Sizes are compared first because std::equal gets no end for the row's name and would read
    // past a shorter one.
    return !name.empty() && row.name.size() == name.size() &&
           std::equal(name.begin(), name.end(), row.name.begin(), [&](char a, char b) { return upper(a) == upper(b); });
  });
}

const ChipModelSpec* ChipModelOfDetectCode(std::uint32_t detectCode) {
  if (detectCode == 0) return nullptr;
  return FirstRow([detectCode](const ChipModelSpec& row) { return row.detectCode == detectCode; });
}

// Unlike detect code 0, chip type 0 is searched for like any other value.
const ChipModelSpec* ChipModelOfChipType(std::uint8_t chipType) {
  return FirstRow([chipType](const ChipModelSpec& row) { return row.chipType == chipType; });
}

}  // namespace quillon
