/*
 * Shows the production statistics of a shift in a dialog with a summary above and a tab per table.
 * ShowProductionStatistics reads the journal, computes the statistics and runs the dialog modally.
 * The constructor copies all it shows into labels and table cells, so the dialog keeps no
 * reference to its arguments and does not follow later changes. Tables come from NewTable,
 * directly or through CountTable, and the row helpers append to them in an order that has to match
 * the headers.
 */
#include "ui/production_statistics_dialog.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "platform/paths.h"
#include "ui/dialog_units.h"

namespace quillon::ui {

namespace {

QString Utf8(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

QString YieldText(const ChipCounts& counts) {
  const std::optional<double> yield = counts.YieldPercent();
  return yield ? QStringLiteral("%1%").arg(*yield, 0, 'f', 1) : QStringLiteral("-");
}

QTableWidgetItem* Cell(const QString& text, bool number) {
  auto* item = new QTableWidgetItem(text);
  // The flags leave out editing, so a cell can be selected but not changed.
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  if (number) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return item;
}

// One row: the key columns, then chips, passed, failed, unverified and yield.
void AddCountRow(QTableWidget& table, const QStringList& keys, const ChipCounts& counts) {
  // The row count before the insertion is the index of the new last row.
  const int row = table.rowCount();
  table.insertRow(row);
  // The counts start right after the keys. One key puts them in columns 1 to 4 and the yield in 5;
  // two keys move them to 2 to 5 and the yield to 6. The number of keys must therefore equal the
  // number of key headers given to CountTable.
  int column = 0;
  for (const QString& key : keys) table.setItem(row, column++, Cell(key, false));
  for (const unsigned value : {counts.Chips(), counts.passed, counts.failed, counts.unverified}) {
    table.setItem(row, column++, Cell(QString::number(value), true));
  }
  table.setItem(row, column, Cell(YieldText(counts), true));
}

void AddCodeRows(QTableWidget& table, const std::vector<CodeUse>& uses) {
  for (const CodeUse& use : uses) {
    const int row = table.rowCount();
    table.insertRow(row);
    // The code is padded to eight hexadecimal digits, so 0x1A2B shows as "00001A2B".
    table.setItem(row, 0, Cell(QStringLiteral("%1").arg(use.code, 8, 16, QLatin1Char('0')).toUpper(), false));
    table.setItem(row, 1, Cell(Utf8(use.time), false));
    table.setItem(row, 2, Cell(Utf8(use.station), false));
    table.setItem(row, 3, Cell(Utf8(use.operation), false));
    table.setItem(row, 4, Cell(Utf8(use.verdict), false));
  }
}

QTableWidget* NewTable(const char* name, const QStringList& headers) {
  // The table starts without a parent. The caller hands it to the tab widget, which takes
  // ownership; a table that is never added would leak.
  auto* table = new QTableWidget(0, static_cast<int>(headers.size()));
  table->setObjectName(QString::fromLatin1(name));
  table->setHorizontalHeaderLabels(headers);
  table->verticalHeader()->setVisible(false);
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->horizontalHeader()->setStretchLastSection(true);
  return table;
}

}  // namespace

CProductionStatisticsDlg::CProductionStatisticsDlg(const ProductionStatistics& statistics, const std::string& journal,
                                                   const JournalContents& contents, QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("CProductionStatisticsDlg"));
  setWindowTitle(tr("生产统计"));
  setFont(DialogFont(9));
  auto* layout = new QVBoxLayout(this);

  // Both texts go in with a single arg call, so a "%2" inside the journal's path is not taken for
  // the second marker.
  auto* source = new QLabel(tr("生产记录：%1\n本班次开始：%2").arg(Utf8(journal), Utf8(statistics.since)), this);
  source->setObjectName(QStringLiteral("source"));
  source->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(source);
  auto* summary = new QLabel(SummaryText(statistics, contents), this);
  summary->setObjectName(QStringLiteral("summary"));
  layout->addWidget(summary);

  auto* tabs = new QTabWidget(this);
  tabs->setObjectName(QStringLiteral("tabs"));
  QTableWidget* hours = CountTable("hours", {tr("小时")});
  // Rows keep the order in which the statistics list them; no table sorts.
  for (const KeyedChipCounts& hour : statistics.hours) AddCountRow(*hours, {Utf8(hour.key)}, hour.counts);
  tabs->addTab(hours, tr("每小时芯片"));
  QTableWidget* stations = CountTable("stations", {tr("工位")});
  for (const KeyedChipCounts& station : statistics.stations) {
    AddCountRow(*stations, {Utf8(station.key)}, station.counts);
  }
  tabs->addTab(stations, tr("各工位良率"));
  QTableWidget* boxes = CountTable("boxes", {tr("工位"), tr("烧录器")});
  for (const BoxChipCounts& box : statistics.boxes) AddCountRow(*boxes, {Utf8(box.station), Utf8(box.box)}, box.counts);
  tabs->addTab(boxes, tr("各烧录器良率"));
  QTableWidget* failures = NewTable("failures", {tr("首个失败步骤"), tr("芯片")});
  for (const StepFailures& step : statistics.failuresByStep) {
    const int row = failures->rowCount();
    failures->insertRow(row);
    failures->setItem(row, 0, Cell(Utf8(step.step), false));
    failures->setItem(row, 1, Cell(QString::number(step.chips), true));
  }
  tabs->addTab(failures, tr("失败步骤"));
  // Both code tables share these five headers, whose order must match the columns AddCodeRows
  // fills.
  const QStringList codeHeaders{tr("滚码"), tr("时间"), tr("工位"), tr("操作"), tr("结果")};
  QTableWidget* interrupted = NewTable("interrupted", codeHeaders);
  AddCodeRows(*interrupted, statistics.interrupted);
  tabs->addTab(interrupted, tr("中断的滚码"));
  QTableWidget* givenBack = NewTable("givenBack", codeHeaders);
  AddCodeRows(*givenBack, statistics.givenBack);
  tabs->addTab(givenBack, tr("退回的滚码"));
  layout->addWidget(tabs);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  buttons->setObjectName(QStringLiteral("buttons"));
  // The Close button has the reject role, so pressing it emits rejected and not accepted.
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  // This is only the starting size; unlike a fixed size, it lets the user enlarge the window.
  resize(DialogUnits::ForFont(font()).ToPixels(0, 0, 400, 260).size());
}

QString CProductionStatisticsDlg::SummaryText(const ProductionStatistics& statistics,
                                              const JournalContents& contents) const {
  const ChipCounts& total = statistics.total;
  // Each arg call fills the lowest marker left and scans text already inserted. The "%" that ends
  // the yield is harmless because a space follows it, not a digit.
  QString text = tr("芯片 %1：合格 %2  不合格 %3  未校验 %4  良率 %5  中断 %6  退回 %7")
                     .arg(total.Chips())
                     .arg(total.passed)
                     .arg(total.failed)
                     .arg(total.unverified)
                     .arg(YieldText(total))
                     .arg(statistics.interrupted.size())
                     .arg(statistics.givenBack.size());
  // The two notes are independent: an unreadable journal adds its reason, and skipped lines add
  // their number, each on a line of its own below the totals.
  if (!contents.opened) text += tr("\n生产记录无法读取：%1").arg(Utf8(contents.error));
  if (!contents.problems.empty()) text += tr("\n生产记录中有 %1 行无法读取，未计入。").arg(contents.problems.size());
  return text;
}

QTableWidget* CProductionStatisticsDlg::CountTable(const char* name, const QStringList& keyHeaders) const {
  // The key headers come first, then the five that AddCountRow fills in this same order.
  return NewTable(name, keyHeaders + QStringList{tr("芯片"), tr("合格"), tr("不合格"), tr("未校验"), tr("良率")});
}

void ShowProductionStatistics(QWidget* parent, const std::filesystem::path& cpDirectory,
                              const std::string& shiftBegan) {
  const std::filesystem::path path = JournalPath(cpDirectory);
  const JournalContents contents = ReadJournal(path);
  // An unreadable journal does not stop the dialog from opening; its summary tells the reason. The
  // computed statistics and the path text are temporaries that end with this statement, which is
  // enough because the constructor has copied what it shows.
  CProductionStatisticsDlg dialog(ComputeProductionStatistics(contents.records, shiftBegan), Utf8FromPath(path),
                                  contents, parent);
  dialog.exec();
}

}  // namespace quillon::ui
