// The window menu's "芯片追溯" against the emulated programmer: a blank chip says so, a chip the window burnt is
// traced to that burn's journal line, a journal that never saw its code says that nothing matches, and without a
// CP configuration nothing is read.

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <functional>

#include "production/journal_file.h"
#include "support/cp_directory_builder.h"
#include "ui/chip_trace_dialog.h"
#include "ui/main_window_layout.h"
#include "ui/split_button.h"
#include "window_fixture.h"

namespace quillon::ui::testing {
namespace {

using quillon::testing::CpDirectoryBuilder;
using quillon::testing::TempDir;

// Drives the window's chip trace through its menu action and reads the modal dialog from inside
// the dialog's own event loop. A callback copies what the dialog shows into the test's locals, and
// the checks run once the dialog has closed.
class WindowTraceTest : public WindowTest {
 protected:
  QAction* TraceCommand() { return window->WindowMenu().findChild<QAction*>(QStringLiteral("traceChip")); }
  // Chooses "芯片追溯" and, once its dialog is up over the window, runs `inside` with it and closes it; false when
  // no such dialog came up.
  bool Trace(const std::function<void(CChipTraceDialog&)>& inside) {
    bool seen = false;
    // Queued before the trigger below, because a modal dialog holds trigger() until it closes. The
    // zero timer fires in the dialog's nested event loop, when the dialog is already the active
    // modal widget.
    QTimer::singleShot(0, window.get(), [&] {
      auto* dialog = qobject_cast<CChipTraceDialog*>(QApplication::activeModalWidget());
      if (dialog == nullptr) {
        // Closing a different modal widget lets trigger() return instead of waiting for an answer;
        // `seen` stays false, so the caller's check fails.
        if (QWidget* other = QApplication::activeModalWidget()) other->close();
        return;
      }
      seen = dialog->isModal() && dialog->parentWidget() == window.get();
      inside(*dialog);
      // Comes after `inside`, since this click ends the modal loop. Callbacks copy texts out
      // rather than keep references to the dialog's widgets.
      dialog->findChild<QPushButton*>(QStringLiteral("traceClose"))->click();
    });
    QAction* command = TraceCommand();
    if (command == nullptr) return false;
    command->trigger();
    return seen;
  }
  // Goes through the window's own controls: load a two-byte image, switch the rolling code on,
  // then run the automatic sequence. The two bytes appear later in the history row as "0000 +2".
  void BurnWithRollingCode() {
    fileAnswers = {files.WriteFile("two.bin", std::string("\xA0\xA1", 2))};
    Get<QPushButton>(id::kOpenFile).click();
    Get<CSplitButton>(id::kRollnumBurning).click();
    ASSERT_TRUE(window->RollnumEnabled());
    Get<QPushButton>(id::kAuto).click();
    ASSERT_TRUE(window->Device().LastOk()) << window->log().Text();
  }
  static QString Cell(const QTableWidget& table, int row, int column) {
    // A cell that was never filled has no item; the empty string makes it an ordinary mismatch
    // instead of a null dereference.
    const QTableWidgetItem* item = table.item(row, column);
    return item == nullptr ? QString() : item->text();
  }

  TempDir files;
};

// The order matters: the chip is traced blank, then after the burn, then again with the journal
// removed, each step building on the state the last one left.
TEST_F(WindowTraceTest, TheMenuTracesAChipToTheBurnThatStampedIt) {
  CpDirectoryBuilder{}.WriteTo(cp);  // record at 1FF0, next code 1A2B

  QString blank;
  // Starts true so that a callback that never ran cannot satisfy the check for a hidden table.
  bool historyShown = true;
  EXPECT_TRUE(Trace([&](CChipTraceDialog& dialog) {
    blank = dialog.ChipLabel().text();
    historyShown = dialog.History().isVisibleTo(&dialog);
  }));
  EXPECT_EQ(blank, QStringLiteral("记录地址 1FF0：空白，芯片没有滚码。"));
  EXPECT_FALSE(historyShown);
  // Finding a blank chip counts as a successful operation, unlike the refusal without a
  // configuration, which yields false.
  EXPECT_EQ(window->TakeOperationOutcome(), std::optional<bool>(true));

  BurnWithRollingCode();
  const JournalContents journal = ReadJournal(JournalPath(cp.Path()));
  ASSERT_FALSE(journal.records.empty());
  // Records are appended, so the last one belongs to the burn just made.
  const JournalRecord& burnt = journal.records.back();
  ASSERT_EQ(burnt.rollnum, std::optional<std::uint32_t>(0x1A2B));
  ASSERT_TRUE(burnt.Passed());

  QString chip;
  QString result;
  std::vector<QStringList> rows;
  EXPECT_TRUE(Trace([&](CChipTraceDialog& dialog) {
    chip = dialog.ChipLabel().text();
    result = dialog.ResultLabel().text();
    const QTableWidget& table = dialog.History();
    for (int row = 0; row < table.rowCount(); ++row) {
      QStringList cells;
      for (int column = 0; column < table.columnCount(); ++column) cells << Cell(table, row, column);
      rows.push_back(cells);
    }
  }));
  // 0x1A2B is 6699, and 6699 % 3 is 0, so the expected text ends with Code(8, 0). The rolling code
  // is padded to eight hex digits.
  EXPECT_TRUE(chip.startsWith(QStringLiteral("记录地址 1FF0：滚码 00001A2B，RF同步码4B ") +
                              QString::fromStdString(CpDirectoryBuilder::Code(8, 0x1A2B % 3))))
      << chip.toStdString();
  EXPECT_TRUE(result.endsWith(QStringLiteral("已追溯：1 次操作。"))) << result.toStdString();
  ASSERT_EQ(rows.size(), 1U);
  // Values that depend on the run come from the journal record itself; the kind, range, steps and
  // verdict are fixed by this burn.
  const QStringList expected{QString::fromStdString(burnt.time),
                             QStringLiteral("auto"),
                             QString::fromStdString(burnt.station),
                             QString::fromStdString(burnt.programmer),
                             QString::fromStdString(burnt.chipModel),
                             QString::fromStdString(burnt.chipId),
                             QString::fromStdString(burnt.imageMd5),
                             QStringLiteral("0000 +2"),
                             QStringLiteral("burn=ok; reserve=ok; record=ok; verify=ok; record-verify=ok"),
                             QStringLiteral("passed")};
  EXPECT_EQ(rows[0], expected);
  EXPECT_NE(window->log().Text().find("滚码记录（地址 1FF0）：滚码=0x00001A2B, RF同步码4B="), std::string::npos)
      << window->log().Text();

  // The same chip against a journal that never saw its code: another station's.
  std::filesystem::remove(JournalPath(cp.Path()));
  rows.clear();
  // The chip still carries its code, so the empty table comes from the journal lookup and not from
  // a blank chip.
  EXPECT_TRUE(Trace([&](CChipTraceDialog& dialog) {
    result = dialog.ResultLabel().text();
    rows.resize(static_cast<std::size_t>(dialog.History().rowCount()));
  }));
  EXPECT_TRUE(result.endsWith(QStringLiteral("生产日志中没有与此芯片相符的记录。"))) << result.toStdString();
  EXPECT_TRUE(rows.empty());
}

TEST_F(WindowTraceTest, WithoutACpConfigurationNothingIsRead) {
  QAction* command = TraceCommand();
  ASSERT_NE(command, nullptr);
  EXPECT_EQ(command->text(), QStringLiteral("芯片追溯(&T)..."));
  // Triggered directly rather than through Trace, as the refusal is expected in the prompter and
  // not in a trace dialog.
  command->trigger();  // the CP directory is empty
  EXPECT_EQ(window->TakeOperationOutcome(), std::optional<bool>(false));
  ASSERT_FALSE(prompter.messages.empty());
  EXPECT_NE(prompter.messages.back().find("不知滚码记录地址"), std::string::npos) << prompter.messages.back();
  // The first test finds this same prefix after a successful read, so its absence here shows that
  // no record was logged.
  EXPECT_EQ(window->log().Text().find("滚码记录（地址"), std::string::npos) << window->log().Text();
}

}  // namespace
}  // namespace quillon::ui::testing
