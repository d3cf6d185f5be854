/*
 * Looks chips up by name or ChipType code in the shared model table; a row with memory size 0 is
 * no chip for the socket.
 */
#include "emulator/chip_model.h"

#include <string>

namespace quillon::emulator {

ChipModel DefaultChipModel() { return ChipModelOfEntry("KV5512"); }

std::optional<ChipModel> ChipModelByName(std::string_view name) {
  const ChipModelSpec* model = ChipModelNamed(name);
  if (model == nullptr || model->memorySize == 0) return std::nullopt;
  return model;
}

std::string_view SocketModelNames() {
  // Built on the first call and then kept, so the returned view stays valid after the function
  // returns.
  static const std::string names = [] {
    std::string text;
    for (const ChipModelSpec& model : kChipModels) {
      if (model.memorySize == 0) continue;
      if (!text.empty()) text += ", ";
      text += model.name;
    }
    return text;
  }();
  return names;
}

bool IsKnownChipTypeCode(std::uint8_t code) { return ChipModelOfChipType(code) != nullptr; }

std::size_t MemorySizeOfChipTypeCode(std::uint8_t code) {
  const ChipModelSpec* model = ChipModelOfChipType(code);
  return model == nullptr ? 0 : model->memorySize;
}

}  // namespace quillon::emulator
