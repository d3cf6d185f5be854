/*
 * Finds the model that limits a transfer, measures a range against its memory and words the
 * warning. The functions only return values: they send nothing and log nothing, so the caller must
 * stop the operation when a text comes back.
 */
#include "operations/chip_capacity.h"

#include "platform/text_format.h"
#include "platform/text_catalog.h"

namespace quillon {

const ChipModelSpec* SizedModel(std::uint8_t chipType, std::string_view entry) {
  const ChipModelSpec* model = ChipModelOfEntry(entry);
  if (model == nullptr || model->chipType != chipType) model = ChipModelOfChipType(chipType);
  return model == nullptr || model->memorySize == 0 ? nullptr : model;
}

std::optional<std::string> RangeBeyondChip(const ChipModelSpec* model, std::string_view what, std::uint32_t start,
                                           std::uint32_t count, const TextCatalog& texts) {
  if (model == nullptr || count == 0) return std::nullopt;
  // Summed in 64 bits, since a 32-bit sum could wrap to a small end and pass: start FFFFFFF0 with
  // count 0x20 ends at 0x100000010, not at 0x10.
  const std::uint64_t end = std::uint64_t{start} + count;
  if (end <= model->memorySize) return std::nullopt;
  const std::string name(model->name);
  const std::string range = texts.Tr(what);
  return StrFormat(texts.Tr("范围超出芯片容量：%s 容量 %u 字节（00000000 - %08X），%s %08X - %08X"), name.c_str(),
                   model->memorySize, model->memorySize - 1, range.c_str(), start, static_cast<std::uint32_t>(end - 1));
}

std::string BurnRefusedBeyondChip(std::string_view beyond, const TextCatalog& texts) {
  return texts.Tr("警告！ ") + std::string(beyond) + texts.Tr("，不烧写。");
}

}  // namespace quillon
