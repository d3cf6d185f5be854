// CProductionStatisticsDlg, "生产统计": the production statistics of the running shift.
#pragma once

#include <QDialog>
#include <QStringList>
#include <filesystem>
#include <string>

#include "production/journal_file.h"
#include "production/production_statistics.h"

class QTableWidget;

// The same numbers `quillon-cli journal report --html` puts on its page, read from the CP directory's journal for
// the shift in progress (it began at the setting "ShiftStart", as the station's tally counts it): the chips and
// yield, chips per hour, yield per station and per box, failures by step, interrupted and given-back codes. One tab
// per table; the dialog reads the journal once, when it opens.
namespace quillon::ui {

class CProductionStatisticsDlg final : public QDialog {
  Q_OBJECT

 public:
  // `journal` names where the numbers came from; `contents` tells what its reader skipped, or why it could not read
  // the file at all.
  CProductionStatisticsDlg(const ProductionStatistics& statistics, const std::string& journal,
                           const JournalContents& contents, QWidget* parent = nullptr);

 private:
  QString SummaryText(const ProductionStatistics& statistics, const JournalContents& contents) const;
  QTableWidget* CountTable(const char* name, const QStringList& keyHeaders) const;
};

// Reads the journal of `cpDirectory` and shows the statistics of the records since `shiftBegan`, modal over
// `parent`.
void ShowProductionStatistics(QWidget* parent, const std::filesystem::path& cpDirectory, const std::string& shiftBegan);

}  // namespace quillon::ui
