/*
 * Keeps the chip's bytes in one vector sized by the model and changes them as that kind of cell
 * allows. Each changing call checks its arguments before it touches a cell, so a refused call
 * leaves the memory as it was.
 */
#include "emulator/chip_memory.h"

#include <algorithm>

namespace quillon::emulator {

ChipMemory::ChipMemory(ChipModel model)
    : model_(model), cells_(InfoOf(model).memorySize, BlankValue(InfoOf(model).kind)) {}

bool ChipMemory::Load(std::span<const std::uint8_t> cells) {
  if (cells.size() != cells_.size()) return false;
  std::copy(cells.begin(), cells.end(), cells_.begin());
  return true;
}

bool ChipMemory::Holds(std::uint32_t address, std::size_t count) const {
  // In 64 bits, so that an address near 4 GiB plus a count cannot wrap round into the memory.
  return std::uint64_t{address} + count <= cells_.size();
}

bool ChipMemory::Program(std::uint32_t address, std::span<const std::uint8_t> data) {
  if (!Holds(address, data.size())) return false;
  const bool otp = Info().kind == MemoryKind::Otp;
  auto cell = cells_.begin() + static_cast<std::ptrdiff_t>(address);
  // A flash cell at 0xF0 programmed with 0x3C becomes 0x30; an OTP cell at 0x0F programmed with
  // 0x30 becomes 0x3F.
  for (const std::uint8_t value : data) {
    *cell = static_cast<std::uint8_t>(otp ? (*cell | value) : (*cell & value));
    ++cell;
  }
  return true;
}

bool ChipMemory::EraseBlocks(std::uint32_t first, std::uint32_t last) {
  if (Info().kind != MemoryKind::Flash || first > last || last >= BlockCount()) return false;
  const std::size_t blockSize = Info().blockSize;
  const auto begin = cells_.begin() + static_cast<std::ptrdiff_t>(first * blockSize);
  // The end is one past the last block: with 512-byte blocks, 1..2 covers cells 512 to 1535.
  const auto end = cells_.begin() + static_cast<std::ptrdiff_t>((std::size_t{last} + 1) * blockSize);
  std::fill(begin, end, BlankValue(Info().kind));
  return true;
}

bool ChipMemory::IsBlank() const {
  const std::uint8_t blank = BlankValue(Info().kind);
  return std::all_of(cells_.begin(), cells_.end(), [blank](std::uint8_t cell) { return cell == blank; });
}

}  // namespace quillon::emulator
