#include "operations/chip_type.h"

#include <algorithm>

#include "operations/operation_fields.h"

namespace quillon {

std::uint8_t ChipTypeOfEntry(std::string_view entry) {
  if (entry == kEntryKv5512) return kChipTypeKv5512;
  if (entry == kEntryXf8m01) return kChipTypeXf8m01;
  if (entry == kEntryFpgaKv5512) return kChipTypeKv5512;
  if (entry == kEntryKv5520) return kChipTypeKv5520;
  return kChipTypeNone;
}

std::string_view EntryOfModelCode(std::uint32_t modelCode) {
  switch (modelCode) {
    case 0x01:
      return kEntryKv5512;
    case 0x03:
      return kEntryKv5520;
    case 0x41:
      return kEntryFpgaKv5512;
    case 0x81:
      return kEntryXf8m01;
    default:
      return {};
  }
}

bool IsChipTypeEntry(std::string_view entry) {
  return std::any_of(kChipTypeEntries.begin(), kChipTypeEntries.end(),
                     [entry](const char* known) { return entry == known; });
}

void PlainOperationFields::SelectChipTypeEntry(const std::string& entry) {
  chipTypeEntry = IsChipTypeEntry(entry) ? entry : std::string();
}

}  // namespace quillon
