#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "device/chip_models.h"

// The chip models the emulated box can hold in its socket: the rows of the chip model table that have memory.
namespace quillon::emulator {

// A row of the chip model table (never the "None" entry).
using ChipModel = const ChipModelSpec*;
using ChipModelInfo = ChipModelSpec;
using MemoryKind = CellKind;

inline const ChipModelInfo& InfoOf(ChipModel model) { return *model; }

// The chip in a new box's socket: a KV5512.
ChipModel DefaultChipModel();
// The model emulator.ini names, in any case; nothing for "None" and unknown names.
std::optional<ChipModel> ChipModelByName(std::string_view name);
// The names emulator.ini takes, "KV5512, KV5520, ...", for its messages.
std::string_view SocketModelNames();

// The value a cell holds when nothing was ever programmed into it (or after an erase).
inline std::uint8_t BlankValue(MemoryKind kind) { return BlankCell(kind); }

// ChipType codes the box accepts with SetChipType: those of the table, "None" included.
bool IsKnownChipTypeCode(std::uint8_t code);

// The memory size of the model a ChipType code selects; 0 for none.
std::size_t MemorySizeOfChipTypeCode(std::uint8_t code);

}  // namespace quillon::emulator
