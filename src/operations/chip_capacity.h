#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/text_catalog.h"
#include "device/chip_models.h"

// The selected chip model's memory against the ranges the operations send. The box serves no more memory than the
// model the host selected: it refuses a read that runs past the end (as it refuses every read of a locked chip) or
// cuts it short, and refuses a write there only when the data report arrives, so that a burn over the end stops
// in the middle with the chip half written. A range is therefore measured against the model before anything goes
// out.
namespace quillon {

// The model whose memory the box serves, with its size: the chip-type list's entry when it sends `chipType` (it
// names the model as the operator chose it), else the first model that sends `chipType`. nullptr when the size is
// unknown: nothing or "None" selected, so the box serves the chip's own memory, whatever that is.
const ChipModelSpec* SizedModel(std::uint8_t chipType, std::string_view entry);

// "范围超出芯片容量：KV5512 容量 32768 字节（00000000 - 00007FFF），<what> 00000000 - 0000FFFF" when the `count` bytes
// from `start` do not all lie inside the model's memory; nothing when they do, when `count` is 0 or when `model` is
// nullptr (a size that is not known cannot be checked here).
std::optional<std::string> RangeBeyondChip(const ChipModelSpec* model, std::string_view what, std::uint32_t start,
                                           std::uint32_t count, const TextCatalog& texts);

// The warning that refuses a burn for that reason: "警告！ <beyond>，不烧写。".
std::string BurnRefusedBeyondChip(std::string_view beyond, const TextCatalog& texts);

// What the burn's range is called in those warnings.
inline constexpr const char* kBurnRangeWhat = QUILLON_TEXT("烧写范围");

}  // namespace quillon
