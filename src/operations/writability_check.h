#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "device/chip_models.h"
#include "device/device_seams.h"
#include "image/image_buffer.h"
#include "platform/operation_log.h"

// The check before every burn: the range the burn will write (and the rolling-code record it will stamp) is read
// from the chip first, and the burn is refused, before anything is written, when the chip cannot end up holding
// what the burn sends. Programming can only set OTP bits (a cell becomes old | new) and only clear flash bits
// (old & new), so an OTP cell holding a 1 where the burn wants a 0, or a flash cell holding a 0 where it wants a 1,
// can never be put right by writing. A chip that already holds this very image is not burnt again, so a repeated
// press does no harm.
namespace quillon {

// How the chip's cells take a write, from the chip type the host selected (the chip model table); no selection is
// taken as an OTP.
CellKind CellKindOfChipType(std::uint8_t chipType);

// What to do when the chip refuses read-out (locked) so that nothing can be checked.
enum class UncheckedBurn {
  Ask,     // ask the operator (OK/Cancel warning); OK burns unchecked
  Refuse,  // do not burn (the command line without --force)
  Force,   // burn unchecked, saying so in the log (--force)
};

// What the chip holds where the burn writes, judged from what was read.
enum class ChipContent {
  Blank,      // every cell holds the blank value (0x00 OTP, 0xFF flash)
  SameImage,  // the image's cells already hold the image (the record area is not counted)
  Other,      // anything else
};

// Cells that the burn's two transfers cannot bring to what they send.
struct WritabilityVerdict {
  ChipContent content = ChipContent::Blank;
  std::uint32_t conflicts = 0;      // how many cells
  std::uint32_t firstConflict = 0;  // the lowest such address (when conflicts > 0)
  bool recordAreaBlank = true;      // the record area (when stamping) holds only blank cells
};

// One stretch of cells: its first address and bytes.
struct CellSpan {
  std::uint32_t start = 0;
  std::span<const std::uint8_t> bytes;
  bool Holds(std::uint32_t address) const { return address >= start && address - start < bytes.size(); }
  std::uint8_t At(std::uint32_t address) const { return bytes[address - start]; }
};

// What the burn sends: the image transfer over `image` (the working copy's bytes, record area zeroed) and, when
// stamping, the 16-byte record transfer after it.
struct BurnWrites {
  CellSpan image;
  std::optional<CellSpan> record;
};

// Judges the chip from the cells read before the burn: `chipRange` covers the image transfer's range, `chipRecord`
// the record area (needed only when the record does not lie inside the range). Pure: no device, no log.
WritabilityVerdict JudgeWritability(CellKind kind, const BurnWrites& writes, const CellSpan& chipRange,
                                    const std::optional<CellSpan>& chipRecord);

enum class BurnGate {
  Proceed,  // the chip can take the burn (or the operator chose to burn a locked chip unchecked)
  Refused,  // a refusal was logged and shown: nothing may be written
  Skipped,  // the chip already holds this image: logged, nothing is written
};

struct WritabilityRequest {
  CellKind kind = CellKind::Otp;
  UncheckedBurn unchecked = UncheckedBurn::Ask;
  const ImageBuffer& copy;  // the burn's working copy, as WriteBlock will send it
  std::uint32_t start = 0;
  std::uint32_t count = 0;
  std::optional<std::uint32_t> recordAddress;  // when stamping a record
  std::span<const std::uint8_t> record;        // its 16 bytes
  // The model selected, whose memory the range and the record must lie in (chip_capacity.h's SizedModel); nullptr
  // when its size is unknown.
  const ChipModelSpec* model = nullptr;
};

// Reads what the burn would write over (one read of the range; the record area in a second one when it lies
// outside the range), judges it and logs the outcome when the burn may not go on: a refusal names the first
// address that cannot take the image, the count of such cells and what the chip holds; it is also shown in a
// message box. A count of 0 checks nothing (the write refuses it itself). A range or record that runs past the
// model's memory is refused before anything is sent; with the size unknown, a read the box refuses is told apart
// from a locked chip by reading the chip's first byte: a chip that gives it is not locked, so the range runs past
// its end. Neither is a chip the operator or --force may have burnt unchecked. `recordAreaBlank` (optional)
// receives whether the record area read holds only blank cells, so any record can be written there; true when
// nothing was read (a chip burnt unchecked).
[[nodiscard]] BurnGate CheckWritability(DeviceSeams& device, OperationLog& log, const WritabilityRequest& request,
                                        bool* recordAreaBlank = nullptr);

}  // namespace quillon
