#pragma once

#include <cstdint>
#include <optional>

#include "device/device_context.h"
#include "device/hid_report.h"
#include "image/image_buffer.h"

// Block transfers between an address range of the chip and an image. Each is one connection of its own: it opens
// the programmer, runs its exchanges and closes it again. Data moves in chunks of at most 52 bytes per report.
namespace quillon {

// An inclusive address window whose bytes a verify does not compare; first > last skips nothing.
struct AddressWindow {
  std::uint32_t first = 0;
  std::uint32_t last = 0;
  bool Contains(std::uint32_t address) const { return first <= address && address <= last; }
};

// Writes `count` bytes of `image` from position `start` on (marked or not; positions at or beyond the image's size
// go out as 0x00) in MemWrite reports, then the end-of-write marker. Returns the bytes the box acknowledged. When
// the marker is not acknowledged the result is cut back to a whole 2048-byte unit below it, since the box may not
// have committed its last unit. Refuses (message box, 0) a count of 0 and an empty image.
std::uint32_t WriteBlock(DeviceContext& context, const ImageBuffer& image, std::uint32_t start, std::uint32_t count);

// Reads `count` bytes from `start` with one MemRead request and stores every data answer at its address with
// ImageBuffer::Write (growing the image, marking the cells). Returns the data bytes stored; what arrived before a
// failure stays in the image. An answer claiming more than 52 data bytes cannot be genuine and ends the read.
std::uint32_t ReadBlock(DeviceContext& context, ImageBuffer& image, std::uint32_t start, std::uint32_t count);

// Compares the chip's memory with `image` over the range, one MemRead exchange per 52-byte chunk with a 20 ms pause
// after every matching chunk. The first difference is reported on the console and in a message box. A box that
// answers a chunk with no data has nothing more to give: the range counts as verified.
bool VerifyBlock(DeviceContext& context, const ImageBuffer& image, std::uint32_t start, std::uint32_t count);

// VerifyBlock that skips the bytes inside `window` and repaints the progress bar after every chunk.
bool VerifyBlockExcept(DeviceContext& context, const ImageBuffer& image, std::uint32_t start, std::uint32_t count,
                       AddressWindow window);

// Index of the first data byte of `answer` (a data answer: address, count, data) that differs from the image's
// ByteAt at the same position, skipping positions inside `window`. Nothing when all compared bytes are equal.
// At most 52 bytes are looked at, whatever the count field claims.
std::optional<std::uint32_t> CompareAnswer(const HidReport& answer, const ImageBuffer& image,
                                           const std::optional<AddressWindow>& window);

}  // namespace quillon
