#pragma once

#include <QDialog>
#include <vector>

#include "production/code_history.h"
#include "ui/chip_trace.h"

class QLabel;
class QTableWidget;

// "芯片追溯": what the chip in the box carries and its production history from the journal, one row per operation,
// oldest first. A blank chip shows only that it is blank.
namespace quillon::ui {

class CChipTraceDialog final : public QDialog {
  Q_OBJECT

 public:
  explicit CChipTraceDialog(const ChipTrace& trace, QWidget* parent = nullptr);

  // What the chip carries ("traceChip"), where the history comes from and what it says ("traceResult").
  QLabel& ChipLabel() const { return *chip_; }
  QLabel& ResultLabel() const { return *result_; }
  // The history ("traceHistory"): time, kind, station, box, chip model, chip id, image MD5, range, steps, verdict.
  QTableWidget& History() const { return *history_; }

 private:
  void FillHistory(const std::vector<CodeHistoryEntry>& history);

  QLabel* chip_ = nullptr;
  QLabel* result_ = nullptr;
  QTableWidget* history_ = nullptr;
};

}  // namespace quillon::ui
