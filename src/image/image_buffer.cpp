/*
 * Keeps values and marks in two parallel arrays whose lengths change together in GrowTo. Stores
 * call it before touching a cell, so a refusal leaves both arrays and the used size as they were.
 * Clearing zeroes cells and may lower the used size, but the arrays keep their length for later
 * stores.
 */
#include "image/image_buffer.h"

#include <algorithm>
#include <cstring>

namespace quillon {

ImageBuffer::ImageBuffer() : data_(kInitialSize, 0), marks_(kInitialSize, 0) {}

bool ImageBuffer::GrowTo(std::uint64_t end) {
  if (end > kMaxImageSize) return false;
  if (end > data_.size()) {
    // An end of 16385 gives 17409 cells, so small stores just behind it need no further resize.
    const std::size_t newSize = static_cast<std::size_t>(end) + kGrowthSlack;
    data_.resize(newSize, 0);
    marks_.resize(newSize, 0);
  }
  return true;
}

std::uint32_t ImageBuffer::Write(std::uint32_t address, const std::uint8_t* source, std::uint32_t count) {
  if (!Put(address, source, count)) return 0;
  // This 32-bit sum cannot wrap, because Put has already checked it in 64 bits.
  usedSize_ = std::max(usedSize_, address + count);
  return count;
}

std::uint32_t ImageBuffer::Fill(std::uint32_t address, std::uint8_t value, std::uint32_t count) {
  const std::uint64_t end = std::uint64_t{address} + count;
  if (!GrowTo(end)) return 0;
  std::fill_n(data_.begin() + address, count, value);
  std::fill_n(marks_.begin() + address, count, std::uint8_t{1});
  usedSize_ = std::max(usedSize_, static_cast<std::uint32_t>(end));
  return count;
}

bool ImageBuffer::Put(std::uint32_t address, const std::uint8_t* source, std::uint32_t count) {
  if (!GrowTo(std::uint64_t{address} + count)) return false;
  // A null source is thus allowed with a count of 0; memcpy forbids it even then.
  if (count > 0) {
    std::memcpy(data_.data() + address, source, count);
    std::memset(marks_.data() + address, 1, count);
  }
  return true;
}

std::uint32_t ImageBuffer::Clear() {
  const std::uint32_t old = usedSize_;
  if (old == 0) return 0;
  std::fill_n(data_.begin(), old, std::uint8_t{0});
  std::fill_n(marks_.begin(), old, std::uint8_t{0});
  usedSize_ = 0;
  return old;
}

void ImageBuffer::ClearRange(std::uint32_t start, std::uint32_t length) {
  if (length == 0xFFFFFFFFU) {
    start = 0;
    length = usedSize_;
  }
  if (start >= usedSize_) return;
  std::uint32_t end = usedSize_;
  // With 100 cells used, start 90 and length 20 drop the used size to 90 and clear up to the old
  // 100; start 10 clears 10 to 29 and leaves it.
  if (std::uint64_t{start} + length >= usedSize_) {
    usedSize_ = start;
  } else {
    end = start + length;
  }
  std::fill(data_.begin() + start, data_.begin() + end, std::uint8_t{0});
  std::fill(marks_.begin() + start, marks_.begin() + end, std::uint8_t{0});
}

std::uint8_t ImageBuffer::ByteAt(std::uint32_t address) const {
  return (address < usedSize_ && address < data_.size()) ? data_[address] : std::uint8_t{0};
}

bool ImageBuffer::IsMarked(std::uint32_t address) const { return address < marks_.size() && marks_[address] != 0; }

bool ImageBuffer::SetUsedSize(std::uint32_t count) {
  if (!GrowTo(count)) return false;
  usedSize_ = count;
  return true;
}

void ImageBuffer::Reserve(std::uint32_t cells) {
  // Includes the slack GrowTo will add, so growing to the reserved cells does not reallocate.
  const std::size_t capacity = std::size_t{std::min(cells, kMaxImageSize)} + kGrowthSlack;
  data_.reserve(capacity);
  marks_.reserve(capacity);
}

ImageBuffer ImageBuffer::Snapshot() const {
  ImageBuffer copy;
  // Must come before the copies, as copy_n does not enlarge its target.
  static_cast<void>(copy.GrowTo(usedSize_));  // the used size never passes the limit
  std::copy_n(data_.begin(), usedSize_, copy.data_.begin());
  std::copy_n(marks_.begin(), usedSize_, copy.marks_.begin());
  copy.usedSize_ = usedSize_;
  return copy;
}

}  // namespace quillon
