#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The in-memory image of the target memory: one byte per target address, a mark per address telling whether the
// cell holds a value, and the used size, one past the highest address stored since the last Clear.
//
// The size only grows (by Write, Fill, Put and SetUsedSize), always to the new end plus 1024 spare cells; it never
// shrinks. No store ever reaches past the arrays. Stores whose end would pass kMaxImageSize are refused whole.
namespace quillon {

class ImageBuffer {
 public:
  static constexpr std::uint32_t kInitialSize = 0x4000;              // 16384 cells: what the hex grid shows
  static constexpr std::uint32_t kGrowthSlack = 1024;                // spare cells added by every growth
  static constexpr std::uint32_t kMaxImageSize = 64U * 1024 * 1024;  // no image reaches past 64 MiB

  ImageBuffer();

  // Copies `count` bytes to the cells from `address` on and marks them; grows when needed; raises the used size.
  // Returns count, or 0 when the store would pass kMaxImageSize (nothing is stored then).
  std::uint32_t Write(std::uint32_t address, const std::uint8_t* source, std::uint32_t count);
  // Sets `count` cells from `address` on to `value` and marks them; grows and raises the used size like Write.
  std::uint32_t Fill(std::uint32_t address, std::uint8_t value, std::uint32_t count);
  // Copies and marks like Write but leaves the used size alone (the Intel HEX reader sets it at the end).
  // Grows when needed; false when the store would pass kMaxImageSize.
  [[nodiscard]] bool Put(std::uint32_t address, const std::uint8_t* source, std::uint32_t count);
  // Empties the used part: values and marks below the used size become 0, the used size 0.
  // Returns the used size before the call. Cells at or beyond the old used size stay as they are.
  std::uint32_t Clear();
  // Clears a window of cells; a length of 0xFFFFFFFF means the whole used part. Clearing the tail of the used part
  // lowers the used size to the start of the window.
  void ClearRange(std::uint32_t start, std::uint32_t length);
  // The value at `address`, or 0 at or beyond the used size (or the size).
  std::uint8_t ByteAt(std::uint32_t address) const;
  bool IsMarked(std::uint32_t address) const;
  std::uint32_t Size() const { return static_cast<std::uint32_t>(data_.size()); }
  std::uint32_t UsedSize() const { return usedSize_; }
  // Sets the used size; grows the arrays so that the used part always lies inside them.
  // A count past kMaxImageSize is refused (false, nothing changes).
  [[nodiscard]] bool SetUsedSize(std::uint32_t count);
  // Makes room in advance for `cells` cells (at most kMaxImageSize), so that a large load grows the arrays without
  // moving them again and again; changes neither the size nor the used size.
  void Reserve(std::uint32_t cells);
  // A copy holding the used part only; cells beyond the used size are 0 and unmarked in the copy.
  ImageBuffer Snapshot() const;

  // Direct access for the file writers, hashing, statistics and the burn's working copy.
  const std::uint8_t* Data() const { return data_.data(); }
  std::uint8_t* MutableData() { return data_.data(); }
  const std::uint8_t* Marks() const { return marks_.data(); }
  std::uint8_t* MutableMarks() { return marks_.data(); }

 private:
  // Makes room for cells up to `end` (exclusive); false when `end` passes kMaxImageSize.
  [[nodiscard]] bool GrowTo(std::uint64_t end);

  std::vector<std::uint8_t> data_;
  std::vector<std::uint8_t> marks_;
  std::uint32_t usedSize_ = 0;
};

}  // namespace quillon
