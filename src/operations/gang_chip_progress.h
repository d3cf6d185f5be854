#pragma once

// How far one box of a gang got with its chip as a whole, from the percentages its transfers report one after the
// other: the image burn, then the image verify, then the record's verify (the record's own write is one report of
// 100 % right after the burn's). Each transfer starts again from 0 %, so a bar that showed them as they come would
// drop to 0 when the verify starts and stand full when the record's verify fails after a complete image verify; a
// box that stopped there would look as if it had not started, or as if it had finished. Here the burn fills the
// bar's first half, the image verify most of the second, and the record's verify the rest; the position never
// goes back, and only the end of the record's verify fills the bar.
namespace quillon {

class GangChipProgress {
 public:
  // A transfer reported `percent` (0 to 100); returns the chip's position, 0 to 100.
  int Report(int percent);
  // A new chip: back to the start.
  void Reset();

 private:
  int transfer_ = 0;  // 0: the burn, 1: the image verify, 2 and on: the record's verify
  int lastPercent_ = 0;
  int position_ = 0;
};

}  // namespace quillon
