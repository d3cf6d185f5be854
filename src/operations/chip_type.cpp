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
  for (const ChipModelSpec& model : kChipModels) {
    const std::string_view name(model.name);
    if (name.size() == text.size() && std::equal(name.begin(), name.end(), text.begin(), [](char a, char b) {
          return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
        })) {
      return std::string(name);
    }
  }
  return std::nullopt;
}

std::string ChipTypeEntryList() {
  std::string text;
  for (const ChipModelSpec& model : kChipModels) {
    if (!text.empty()) text += ", ";
    text += model.name;
  }
  return text;
}

void PlainOperationFields::SelectChipTypeEntry(const std::string& entry) {
  chipTypeEntry = IsChipTypeEntry(entry) ? entry : std::string();
}

}  // namespace quillon
