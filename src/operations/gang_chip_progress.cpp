#include "operations/gang_chip_progress.h"

#include <algorithm>
#include <array>

namespace quillon {

namespace {

// Where each transfer starts on the chip's bar; the last one ends at 100.
constexpr std::array<int, 3> kTransferStart{0, 50, 95};

}  // namespace

int GangChipProgress::Report(int percent) {
  percent = std::clamp(percent, 0, 100);
  // A transfer's percentages only grow: a smaller one is the next transfer starting.
  if (percent < lastPercent_ && transfer_ + 1 < static_cast<int>(kTransferStart.size())) ++transfer_;
  lastPercent_ = percent;
  const int start = kTransferStart[static_cast<std::size_t>(transfer_)];
  const int end = transfer_ + 1 < static_cast<int>(kTransferStart.size())
                      ? kTransferStart[static_cast<std::size_t>(transfer_) + 1]
                      : 100;
  position_ = std::max(position_, start + (end - start) * percent / 100);
  return position_;
}

void GangChipProgress::Reset() {
  transfer_ = 0;
  lastPercent_ = 0;
  position_ = 0;
}

}  // namespace quillon
