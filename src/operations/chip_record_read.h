#pragma once

#include <cstdint>

#include "rollnum/rollnum_record.h"

// What "芯片追溯" finds in a chip's record area (DeviceOperations::ReadChipRecord).
namespace quillon {

enum class ChipRecordOutcome {
  Record,     // the area holds a record: `record` is what the chip carries
  Blank,      // every cell of the area is unwritten: the chip never took a code
  NoAddress,  // the CP configuration cannot be read, so where the record lies is not known
  Unread,     // the box did not hand over the whole area (refused, locked chip, no answer)
};

struct ChipRecordRead {
  ChipRecordOutcome outcome = ChipRecordOutcome::Unread;
  std::uint32_t address = 0;  // where the area was read
  RollnumRecord record;       // for Record only
};

// True when all 16 cells hold one unwritten value: 0x00 (an OTP cell) or 0xFF (a flash cell). Neither can be a
// record, whatever model the chip is: a burn refuses a sync code of 0, and the reserved word is always 0.
bool RecordAreaIsBlank(const RollnumRecordBytes& bytes);

}  // namespace quillon
