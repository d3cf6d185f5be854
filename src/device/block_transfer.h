#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "device/device_seams.h"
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
[[nodiscard]] std::uint32_t WriteBlock(DeviceSeams& seams, const ImageBuffer& image, std::uint32_t start,
                                       std::uint32_t count);

// How a write transfer ended, for a caller that must tell the operator more than what the box surely kept: a box
// that stops answering in the middle of a burn has programmed what it acknowledged, so the chip is partly written
// even when `written` is cut back to 0.
struct BlockWrite {
  std::uint32_t written = 0;       // what WriteBlock returns
  std::uint32_t acknowledged = 0;  // data bytes the box acknowledged, committed or not
  bool boxLost = false;            // the box could not be opened, or a report could not be sent or got no answer
};

// WriteBlock with the whole outcome.
[[nodiscard]] BlockWrite WriteBlockReporting(DeviceSeams& seams, const ImageBuffer& image, std::uint32_t start,
                                             std::uint32_t count);

// Every read below accepts only what was asked for: each data answer must continue exactly where the previous one
// ended (address), carry 1 to 52 bytes that stay inside the range (count, and a length that agrees), and the answer
// with count 0 must come after the whole range and not before. Anything else ends the read at that address with a
// console line "Read fails at ..." that says what arrived.

// Reads `count` bytes from `start` with one MemRead request and stores every data answer at its address with
// ImageBuffer::Write (growing the image, marking the cells). Returns the data bytes stored; what arrived before a
// failure stays in the image. `complete` (optional) tells whether the read ended as it must: every byte, then the
// end answer (a box that sends more after the whole range has stored everything, and still failed).
[[nodiscard]] std::uint32_t ReadBlock(DeviceSeams& seams, ImageBuffer& image, std::uint32_t start, std::uint32_t count,
                                      bool* complete = nullptr);

enum class ChipReadOutcome {
  Complete,  // every byte of the range arrived
  Denied,    // the box refused the read (a chip locked against read-out, or a range the box does not serve)
  Failed,    // no box, no answer, or answers that were not what was asked for
};
struct [[nodiscard]] ChipRead {
  ChipReadOutcome outcome = ChipReadOutcome::Failed;
  std::vector<std::uint8_t> bytes;  // what arrived, from the range's start on
};
// Reads `count` bytes from `start` as one connection, without touching any image (the check before a burn).
ChipRead ReadChip(DeviceSeams& seams, std::uint32_t start, std::uint32_t count);
// ReadChip that leaves the progress bar alone: a read that checks the chip rather than transfers the operation's data.
ChipRead ReadChipQuietly(DeviceSeams& seams, std::uint32_t start, std::uint32_t count);

// Compares the chip's memory with `image` over the range, one MemRead request per 52-byte chunk with a 20 ms pause
// after every matching chunk; the box may answer a chunk in several data answers, which together must cover it.
// The first difference is reported on the console and in a message box.
[[nodiscard]] bool VerifyBlock(DeviceSeams& seams, const ImageBuffer& image, std::uint32_t start, std::uint32_t count);

// VerifyBlock that skips the bytes inside `window` and repaints the progress bar after every chunk.
[[nodiscard]] bool VerifyBlockExcept(DeviceSeams& seams, const ImageBuffer& image, std::uint32_t start,
                                     std::uint32_t count, AddressWindow window);

// Index of the first data byte of `answer` (a data answer: address, count, data) that differs from the image's
// ByteAt at the same position, skipping positions inside `window`. Nothing when all compared bytes are equal.
// At most 52 bytes are looked at, whatever the count field claims.
[[nodiscard]] std::optional<std::uint32_t> CompareAnswer(const HidReport& answer, const ImageBuffer& image,
                                                         const std::optional<AddressWindow>& window);

}  // namespace quillon
