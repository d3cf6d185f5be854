/*
 * Drives the log's tail and the progress bar from one remembered percentage.
 */
#include "image/running_percentage.h"

namespace quillon {

void RunningPercentage::Report(int percent) {
  if (percent == shown_) return;
  shown_ = percent;
  progress_.SetPosition(percent);
  progress_.Repaint();
  log_.Appendf(4, "%3d%%", percent);
}

void RunningPercentage::Finish() {
  // A later Report(100) then returns early and leaves the ended line alone.
  shown_ = 100;
  progress_.SetPosition(100);
  log_.Append(4, "100%\r\n");
}

}  // namespace quillon
