/*
 * Shows a finished ChipTrace in two labels and a table; the constructor lays them out and fills
 * them from the trace, reading no chip or journal itself. The outcome picks the branch: a blank
 * chip gets one line and no table, a record gets its codes, a summary and a call to FillHistory.
 * The trace is turned into texts during construction, so it need not outlive the constructor.
 */
#include "ui/chip_trace_dialog.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace quillon::ui {

namespace {

// digits is a minimum width filled with zeros: 0x1A3F with 8 digits gives 00001A3F, and a longer
// value is not cut.
QString Hex(std::uint32_t value, int digits) {
  return QStringLiteral("%1").arg(value, digits, 16, QLatin1Char('0')).toUpper();
}

// A missing value gives an empty text rather than zeros, which would look like address 0.
QString OptionalHex(const std::optional<std::uint32_t>& value, int digits) {
  return value ? Hex(*value, digits) : QString();
}

// Journal texts are shown as written: files are never translated.
QString StepsText(const std::vector<JournalStep>& steps) {
  QStringList parts;
  for (const JournalStep& step : steps) {
    // Steps a (done) and b (failed) come out as "a=ok; b=failed"; no steps give an empty text.
    parts << QString::fromStdString(step.name) + (step.ok ? QStringLiteral("=ok") : QStringLiteral("=failed"));
  }
  return parts.join(QStringLiteral("; "));
}

}  // namespace

CChipTraceDialog::CChipTraceDialog(const ChipTrace& trace, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("CChipTraceDialog"));
  setWindowTitle(tr("芯片追溯"));
  auto* layout = new QVBoxLayout(this);

  chip_ = new QLabel(this);
  chip_->setObjectName(QStringLiteral("traceChip"));
  chip_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  result_ = new QLabel(this);
  result_->setObjectName(QStringLiteral("traceResult"));
  result_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  history_ = new QTableWidget(this);
  history_->setObjectName(QStringLiteral("traceHistory"));
  layout->addWidget(chip_);
  layout->addWidget(result_);
  layout->addWidget(history_, 1);

  const QString address = Hex(trace.chip.address, 4);
  if (trace.chip.outcome == ChipRecordOutcome::Blank) {
    chip_->setText(tr("记录地址 %1：空白，芯片没有滚码。").arg(address));
    // result_ keeps its empty text here, as there is no code to report on.
    history_->hide();
  } else {
    const RollnumRecord& record = trace.chip.record;
    chip_->setText(tr("记录地址 %1：滚码 %2，RF同步码4B %3，RF同步码3B %4")
                       .arg(address, Hex(record.rollnum, 8), Hex(record.sync4, 8), Hex(record.sync3, 6)));
    const QString source =
        tr("生产日志 %1（%2 条记录）").arg(QString::fromStdString(trace.journalSource)).arg(trace.journalRecords);
    result_->setText(source + QLatin1Char('\n') +
                     (HistoryTracesChip(trace.history) ? tr("已追溯：%1 次操作。").arg(trace.history.size())
                                                       : tr("生产日志中没有与此芯片相符的记录。")));
    // Filled whatever HistoryTracesChip says; rows with other sync codes carry a note in their
    // verdict.
    FillHistory(trace.history);
  }

  auto* buttons = new QDialogButtonBox(this);
  QPushButton* close = buttons->addButton(tr("关闭"), QDialogButtonBox::RejectRole);
  close->setObjectName(QStringLiteral("traceClose"));
  close->setDefault(true);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  resize(900, 360);
}

void CChipTraceDialog::FillHistory(const std::vector<CodeHistoryEntry>& history) {
  const QStringList headers{tr("时间"),    tr("类型"),     tr("工位"), tr("烧录器"), tr("芯片型号"),
                            tr("芯片 ID"), tr("镜像 MD5"), tr("范围"), tr("步骤"),   tr("结论")};
  // The counts must be set before the items: setItem needs an existing row and column. The headers
  // and the cells below share one order, so a new column goes into both lists at the same place.
  history_->setColumnCount(static_cast<int>(headers.size()));
  history_->setHorizontalHeaderLabels(headers);
  history_->setRowCount(static_cast<int>(history.size()));
  history_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  history_->verticalHeader()->hide();
  for (std::size_t row = 0; row < history.size(); ++row) {
    const CodeHistoryEntry& entry = history[row];
    const JournalRecord& record = entry.record;
    QString range = OptionalHex(record.start, 4);
    // The start is hexadecimal, the length decimal: start 0x0100 with length 256 reads "0100
    // +256".
    if (record.length) range += QStringLiteral(" +%1").arg(*record.length);
    QString verdict = QString::fromStdString(entry.Verdict());
    if (!entry.syncMatches) verdict += tr("（同步码不同，不是此芯片）");
    const QStringList cells{QString::fromStdString(record.time),
                            QString::fromStdString(record.kind),
                            QString::fromStdString(record.station),
                            QString::fromStdString(record.programmer),
                            QString::fromStdString(record.chipModel),
                            QString::fromStdString(record.chipId),
                            QString::fromStdString(record.imageMd5),
                            range,
                            StepsText(record.steps),
                            verdict};
    for (int column = 0; column < cells.size(); ++column) {
      // The table takes ownership of the item.
      history_->setItem(static_cast<int>(row), column, new QTableWidgetItem(cells[column]));
    }
  }
  history_->resizeColumnsToContents();
}

}  // namespace quillon::ui
