#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

// The chip models the emulated box can hold in its socket, with the memory each one has.
namespace quillon::emulator {

enum class ChipModel { Kv5512, FpgaKv5512, Kv5520, Xf8m01 };

enum class MemoryKind {
  Otp,    // blank cells read 0x00; programming can only set bits; nothing erases
  Flash,  // erased cells read 0xFF; programming can only clear bits; erased block by block
};

struct ChipModelInfo {
  ChipModel model;
  std::string_view name;      // as emulator.ini names it
  std::uint8_t detectCode;    // what DetectChip answers
  MemoryKind kind;
  std::size_t memorySize;     // bytes
  std::size_t blockSize;      // erase block of a flash; the whole memory for an OTP
  std::uint16_t defaultChipId;
};

const ChipModelInfo& InfoOf(ChipModel model);
std::optional<ChipModel> ChipModelByName(std::string_view name);

// The value a cell holds when nothing was ever programmed into it (or after an erase).
inline std::uint8_t BlankValue(MemoryKind kind) { return kind == MemoryKind::Otp ? 0x00 : 0xFF; }

// ChipType codes the box accepts with SetChipType: none, KV5512 (and its FPGA variant), KV5520, XF8M01.
bool IsKnownChipTypeCode(std::uint8_t code);

// The memory size of the model a ChipType code selects (1: KV5512, 3: KV5520, 0x81: XF8M01); 0 for none.
std::size_t MemorySizeOfChipTypeCode(std::uint8_t code);

}  // namespace quillon::emulator
