#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "emulator/chip_model.h"

// The memory cells of the chip in the socket, with the physics of its kind: OTP bits are programmed once and
// never cleared; flash bits are cleared by programming and set again only by erasing a whole block.
namespace quillon::emulator {

class ChipMemory {
 public:
  // A blank memory of the model's size.
  explicit ChipMemory(ChipModel model);

  ChipModel Model() const { return model_; }
  const ChipModelInfo& Info() const { return InfoOf(model_); }
  std::size_t Size() const { return cells_.size(); }
  std::size_t BlockCount() const { return Size() / Info().blockSize; }
  const std::vector<std::uint8_t>& Cells() const { return cells_; }

  // Replaces every cell (loading a saved chip). False when `cells` is not exactly the model's size.
  bool Load(std::span<const std::uint8_t> cells);

  // True when [address, address + count) lies inside the memory.
  bool Holds(std::uint32_t address, std::size_t count) const;

  // Programs `data` from `address`: an OTP cell becomes old | new, a flash cell old & new.
  // False, with nothing changed, when the range does not lie inside the memory.
  bool Program(std::uint32_t address, std::span<const std::uint8_t> data);

  // Erases blocks first..last (inclusive) back to the blank value. False, with nothing changed, for an OTP
  // (it cannot be erased), for first > last, or for a block beyond the last one.
  bool EraseBlocks(std::uint32_t first, std::uint32_t last);

  // True when every cell holds the blank value of the model's memory kind.
  bool IsBlank() const;

 private:
  ChipModel model_;
  std::vector<std::uint8_t> cells_;
};

}  // namespace quillon::emulator
