// "芯片追溯": the window's side of tracing a returned chip to its production (quillon-cli identify is the other).

#include <string>

#include "platform/settings_store.h"
#include "ui/chip_trace.h"
#include "ui/chip_trace_dialog.h"
#include "ui/quillon_dlg.h"

namespace quillon::ui {

bool CQuillonDlg::TraceChip() {
  if (!BoxChosen()) return false;
  // A station whose journal is the code database traces the chip's code there too.
  const StationConfiguration station = bench_->Station();
  const std::string databaseUrl = station.Journal() == JournalStore::CodeDatabase ? station.database.url : "";
  // The chip and the journal are read first; the dialog shows what was found once the box is done with.
  const std::optional<ChipTrace> trace = ReadChipTrace(*bench_, *prompter_, databaseUrl);
  if (!trace) return false;
  CChipTraceDialog dialog(*trace, this);
  dialog.exec();
  return true;
}

}  // namespace quillon::ui
