#pragma once

#include "platform/operation_log.h"
#include "platform/progress.h"

// The running percentage of a file being opened or saved: the log line that ends with "  0%" gets its last four
// characters replaced by the new whole percentage ("%3d%%") and the progress bar follows. Both change only when
// the whole percentage does, so a reader may report after every line at no cost.
namespace quillon {

class RunningPercentage {
 public:
  RunningPercentage(OperationLog& log, ProgressSink& progress) : log_(log), progress_(progress) {}

  // Shows `percent` when it differs from the one shown (the line starts at 0).
  void Report(int percent);
  // Sets the bar to 100 and ends the line with "100%" and CR LF.
  void Finish();

 private:
  OperationLog& log_;
  ProgressSink& progress_;
  int shown_ = 0;
};

}  // namespace quillon
