/*
 * Translates between the chip-type list's entries, the codes sent to the box and the codes it
 * detects, all through the one model table. A text or code without a model yields code 0, an empty
 * text or nothing.
 */
#include "operations/chip_type.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "operations/operation_fields.h"

namespace quillon {

std::uint8_t ChipTypeOfEntry(std::string_view entry) {
  const ChipModelSpec* model = ChipModelOfEntry(entry);
  return model == nullptr ? kChipTypeNone : model->chipType;
}

std::string_view EntryOfModelCode(std::uint32_t modelCode) {
  const ChipModelSpec* model = ChipModelOfDetectCode(modelCode);
  return model == nullptr ? std::string_view() : model->name;
}

bool IsChipTypeEntry(std::string_view entry) { return ChipModelOfEntry(entry) != nullptr; }

std::optional<std::string> ChipTypeEntryNamed(std::string_view text) {
  const ChipModelSpec* model = ChipModelNamed(text);
  if (model == nullptr) return std::nullopt;
  return std::string(model->name);
}

std::string ChipTypeEntryList() {
  std::string text;
  for (const ChipModelSpec& model : kChipModels) {
    if (!text.empty()) text += ", ";
    text += model.name;
  }
  return text;
}

// A text outside the list is stored as empty, so the empty entry of an unknown detected model
// clears the earlier selection.
void PlainOperationFields::SelectChipTypeEntry(const std::string& entry) {
  chipTypeEntry = IsChipTypeEntry(entry) ? entry : std::string();
}

}  // namespace quillon
