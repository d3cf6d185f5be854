// The main window's two doors to the dialogs: menu command 32772 (the CP configuration dialog over the window's
// rolling-code engine) and button 1043 (the Tools dialog).

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <functional>

#include "cpconfig/cp_config_files.h"
#include "support/cp_directory_builder.h"
#include "support/production_journal_sample.h"
#include "ui/cp_config_dialog.h"
#include "ui/main_window_layout.h"
#include "ui/production_statistics_dialog.h"
#include "ui/tools_dialog.h"
#include "window_fixture.h"

namespace quillon::ui::testing {
namespace {

class WindowDialogsTest : public WindowTest {
 protected:
  // Holds the configuration values in memory; they reach the directory `cp` only through WriteTo,
  // so a changed value needs another WriteTo before the window can see it.
  quillon::testing::CpDirectoryBuilder files;

  // Runs `open` and, once the modal dialog of type T is up, `inside` with it.
  template <class T>
  bool WithModalDialog(const std::function<void()>& open, const std::function<void(T&)>& inside) {
    bool seen = false;
    // Queued before `open` runs, because `open` returns only when the modal dialog has closed; the
    // timer fires inside that dialog's event loop.
    QTimer::singleShot(0, window.get(), [&] {
      auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
      if (dialog == nullptr) {
        // A modal window of another type is closed so that `open` can return; `seen` stays false
        // and the test fails instead of hanging.
        if (QWidget* other = QApplication::activeModalWidget()) other->close();
        return;
      }
      // Read before `inside`, which closes the dialog. A dialog that is not modal or has another
      // parent than the window counts as not seen.
      seen = dialog->isModal() && dialog->parentWidget() == window.get();
      inside(*dialog);
    });
    open();
    return seen;
  }
};

TEST_F(WindowDialogsTest, CpConfigurationCommandOpensTheDialogOverTheWindowsEngine) {
  files.WriteTo(cp, 4);
  QString shownDirectory;
  QString shownFirmware;
  EXPECT_TRUE(WithModalDialog<CRollnumAndCPConfigDialog>([&] { window->Command(id::kMenuCpConfig)->trigger(); },
                                                         [&](CRollnumAndCPConfigDialog& dialog) {
                                                           // Copied out here because the dialog is closed
                                                           // before the checks run.
                                                           shownDirectory = dialog.ControlAs<QLineEdit>(1045)->text();
                                                           shownFirmware = dialog.ControlAs<QLineEdit>(1034)->text();
                                                           dialog.ControlAs<QPushButton>(2)->click();
                                                         }));
  EXPECT_EQ(shownDirectory, QString::fromStdString(cp.Path().string()));
  EXPECT_EQ(shownFirmware, QStringLiteral("firmware.bin"));
  // The dialog's parse is the engine's state.
  EXPECT_TRUE(window->Rollnum().Config().cpFile1Ok);
  EXPECT_TRUE(window->Rollnum().Config().cpFile2Ok);
}

TEST_F(WindowDialogsTest, ClosingTheCpDialogWhileBurningShowsTheParsedCodeInTheWindow) {
  files.WriteTo(cp, 4);
  // Switched on first, so the window already shows the old code 00001A2B and the later value can
  // come only from the dialog's visit.
  ASSERT_TRUE(window->ToggleRollnumBurning());
  ASSERT_TRUE(window->RollnumEnabled());
  ASSERT_EQ(Get<QLineEdit>(id::kNextRollnum).text(), QStringLiteral("00001A2B"));
  // Changed on disk behind the window's back. The dialog is then merely opened and rejected, so
  // opening it is enough to parse the files again, and cancelling does not undo that.
  files.values[10] = "0x00001A30";
  files.WriteTo(cp, 4);
  EXPECT_TRUE(WithModalDialog<CRollnumAndCPConfigDialog>([&] { window->Command(id::kMenuCpConfig)->trigger(); },
                                                         [](CRollnumAndCPConfigDialog& dialog) { dialog.reject(); }));
  EXPECT_EQ(Get<QLineEdit>(id::kNextRollnum).text(), QStringLiteral("00001A30"));
  // The sync code follows the rolling code: 0x1A30 is 6704, and 6704 % 4 is 0, while the earlier
  // 0x1A2B, 6699, gives 3. A sync box left as it was would therefore show a different entry.
  EXPECT_EQ(Get<QLineEdit>(id::kSync4).text(),
            QString::fromStdString(quillon::testing::CpDirectoryBuilder::Code(8, 0x1A30 % 4)));
}

TEST_F(WindowDialogsTest, ToolsButtonOpensTheToolsDialog) {
  QString title;
  EXPECT_TRUE(WithModalDialog<CDlgTools>([&] { Get<QPushButton>(id::kTools).click(); },
                                         [&](CDlgTools& dialog) {
                                           title = dialog.windowTitle();
                                           dialog.reject();
                                         }));
  EXPECT_EQ(title, QStringLiteral("工具"));
}

// "生产统计" in the window menu: the journal's statistics of the shift in progress, which began at the setting
// "ShiftStart" today or, before that time of day, yesterday.
TEST_F(WindowDialogsTest, ProductionStatisticsShowTheRunningShiftFromTheJournal) {
  // Written once; the three cases differ only in the shift start and the clock.
  quillon::testing::WriteSampleJournal(cp);
  struct ShiftCase {
    const char* shiftStart;
    LocalDateTime now;
    QString summary;
    int hours;
    QString firstHour;
  };
  // The chips add up as 2 good + 2 bad + 1 unverified = 5, and the yield is taken over all of
  // them: 2 / 5 = 40.0%. A shift from 08:00 gains the good chip of 08:59, which makes 3 / 6 =
  // 50.0% and one more hour row. At 08:30 the next morning there are still two rows, so the table
  // does not run on to the present hour.
  const QString fromNine = QStringLiteral("芯片 5：合格 2  不合格 2  未校验 1  良率 40.0%  中断 1  退回 2");
  const std::vector<ShiftCase> cases = {
      // The chip of 08:59 belongs to the shift before.
      {"09:00", {2026, 12, 15, 10, 50, 0}, fromNine, 2, QStringLiteral("2026-12-15 09:00")},
      // Before 09:00 the shift that began yesterday still runs.
      {"09:00", {2026, 12, 16, 8, 30, 0}, fromNine, 2, QStringLiteral("2026-12-15 09:00")},
      {"08:00",
       {2026, 12, 15, 10, 50, 0},
       QStringLiteral("芯片 6：合格 3  不合格 2  未校验 1  良率 50.0%  中断 1  退回 2"),
       3,
       QStringLiteral("2026-12-15 08:00")},
  };
  for (const ShiftCase& shift : cases) {
    // Setting and clock change between openings of the same window, so each opening has to read
    // both afresh.
    settings.SetString(kSettingShiftStart, shift.shiftStart);
    clock.now = shift.now;
    QString summary;
    // No table has -1 rows, so a dialog that was not reached cannot pass for one with an empty
    // table.
    int hours = -1;
    QString firstHour;
    QString station;
    QString interruptedCode;
    const auto open = [&] {
      QAction* action = window->WindowMenu().findChild<QAction*>(QStringLiteral("productionStatistics"));
      // A failed ASSERT leaves only this lambda; no dialog opens then, and WithModalDialog returns
      // false.
      ASSERT_NE(action, nullptr);
      EXPECT_EQ(action->text(), QStringLiteral("生产统计(&S)..."));
      action->trigger();
    };
    EXPECT_TRUE(WithModalDialog<CProductionStatisticsDlg>(open, [&](CProductionStatisticsDlg& dialog) {
      summary = dialog.findChild<QLabel*>(QStringLiteral("summary"))->text();
      auto* table = dialog.findChild<QTableWidget*>(QStringLiteral("hours"));
      hours = table->rowCount();
      firstHour = table->item(0, 0)->text();
      station = dialog.findChild<QTableWidget*>(QStringLiteral("stations"))->item(0, 0)->text();
      interruptedCode = dialog.findChild<QTableWidget*>(QStringLiteral("interrupted"))->item(0, 0)->text();
      dialog.reject();
    }));
    // The torn last line of the journal is not counted, and the dialog says so.
    EXPECT_EQ(summary, shift.summary + QStringLiteral("\n生产记录中有 1 行无法读取，未计入。"));
    EXPECT_EQ(hours, shift.hours);
    EXPECT_EQ(firstHour, shift.firstHour);
    // Station and interrupted code are the same in every case, since the chip of 08:59 adds
    // nothing ahead of them in either table.
    EXPECT_EQ(station, QStringLiteral("line-1"));
    EXPECT_EQ(interruptedCode, QStringLiteral("00000013"));
  }
}

}  // namespace
}  // namespace quillon::ui::testing
