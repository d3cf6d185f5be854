#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QImage>
#include <QPointer>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <cmath>

#include "operations/range_fields.h"
#include "ui/dialog_units.h"
#include "ui/log_pane.h"
#include "ui/main_window_layout.h"
#include "ui/option_dialog.h"
#include "ui/split_button.h"
#include "ui/tarn_combo_box.h"
#include "ui/main_window_loop.h"
#include "window_fixture.h"

namespace quillon::ui::testing {
namespace {

QStringList Entries(const QComboBox& combo) {
  QStringList entries;
  for (int i = 0; i < combo.count(); ++i) entries << combo.itemText(i);
  return entries;
}

TEST_F(WindowTest, StartsWithTheInitialStateOfEveryBox) {
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Brellmont Quillon"));
  EXPECT_EQ(Get<QComboBox>(id::kChipType).currentText(), QStringLiteral("None"));
  EXPECT_EQ(Get<QComboBox>(id::kStartAddress).currentText(), QStringLiteral("0000"));
  EXPECT_EQ(Get<QComboBox>(id::kLength).currentText(), QStringLiteral("16384"));
  EXPECT_FALSE(Get<QCheckBox>(id::kLengthHex).isChecked());
  EXPECT_EQ(Get<QComboBox>(id::kSkipFrom).currentText(), QStringLiteral("1FF0"));
  EXPECT_EQ(Get<QComboBox>(id::kSkipTo).currentText(), QStringLiteral("1FFF"));
  EXPECT_FALSE(Get<QCheckBox>(id::kSkipEnabled).isChecked());
  EXPECT_TRUE(Get<QComboBox>(id::kFindPattern).currentText().isEmpty());
  EXPECT_EQ(Get<QComboBox>(id::kFindPattern).lineEdit()->placeholderText(), QStringLiteral("例如：02 E8"));
  EXPECT_FALSE(Get<QPushButton>(id::kEnterOtpSpi).isVisible());
  EXPECT_FALSE(Get<QPushButton>(id::kLeaveOtpSpi).isVisible());
  const auto& bar = Get<QProgressBar>(id::kProgress);
  EXPECT_EQ(bar.value(), 0);
  EXPECT_EQ(bar.minimum(), 0);
  EXPECT_EQ(bar.maximum(), 100);
  EXPECT_EQ(Get<CSplitButton>(id::kRollnumBurning).text(), QStringLiteral(" 滚码烧录 [  ]"));
  EXPECT_TRUE(Get<QPushButton>(id::kOpenFile).isDefault());
  EXPECT_FALSE(window->Options().consoleOutput);
  EXPECT_EQ(window->Options().packetDataLength, 52);
  EXPECT_EQ(window->OpenConsoleWindow(), nullptr);
  for (const ListEntriesSpec& list : MainWindowListEntries()) {
    QStringList expected;
    for (const char* entry : list.entries) expected << QString::fromUtf8(entry);
    EXPECT_EQ(Entries(Get<QComboBox>(list.id)), expected) << list.id;
  }
}

TEST_F(WindowTest, EveryControlOfTheTableSitsAtItsPlace) {
  const DialogUnits units = DialogUnits::ForFont(window->font());
  EXPECT_EQ(window->size(), units.ToPixels(0, 0, kMainWindowWidth, kMainWindowHeight).size());
  for (const ControlSpec& spec : MainWindowControls()) {
    SCOPED_TRACE(spec.id != 0 ? std::to_string(spec.id) : std::string(spec.caption));
    const QRect expected = units.ToPixels(spec.x, spec.y, spec.width, spec.height);
    QWidget* control = nullptr;
    if (spec.id != 0) {
      control = window->Control(spec.id);
      ASSERT_NE(control, nullptr);
      EXPECT_EQ(control->objectName(), QStringLiteral("id%1").arg(spec.id));
    } else {
      for (QWidget* child : window->findChildren<QWidget*>()) {
        const auto* label = qobject_cast<QLabel*>(child);
        const auto* group = qobject_cast<QGroupBox*>(child);
        const QString caption = label ? label->text() : group ? group->title() : QString();
        if (caption == QString::fromUtf8(spec.caption) && child->parentWidget() == window.get()) control = child;
      }
      ASSERT_NE(control, nullptr);
    }
    EXPECT_EQ(control->pos(), expected.topLeft());
    switch (spec.kind) {
      case ControlKind::Label:
      case ControlKind::CheckBox:
        EXPECT_GE(control->width(), expected.width());
        break;
      case ControlKind::DropList:
      case ControlKind::DropCombo:
        EXPECT_EQ(control->width(), expected.width());
        break;
      default:
        EXPECT_EQ(control->size(), expected.size());
    }
    if (auto* button = qobject_cast<QAbstractButton*>(control); button && spec.caption[0] != '\0') {
      EXPECT_EQ(button->text(), QString::fromUtf8(spec.caption));
    }
    EXPECT_EQ(control->isEnabled(), (spec.style & kStyleDisabled) == 0);
  }
  // The window keeps the places when it grows.
  const QPoint gridPlace = window->Control(id::kGrid)->pos();
  window->resize(window->size() + QSize(200, 150));
  QApplication::processEvents();
  EXPECT_EQ(window->Control(id::kGrid)->pos(), gridPlace);
}

TEST_F(WindowTest, SplitButtonsCarryTheirDropDownMenus) {
  for (const MenuItemSpec& item : MainWindowMenuItems()) {
    SCOPED_TRACE(item.commandId);
    QAction* action = window->Command(item.commandId);
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->text(), QString::fromUtf8(item.caption));
    EXPECT_EQ(action->isCheckable(), item.checkable);
    EXPECT_EQ(Get<CSplitButton>(item.buttonId).menu(), window->DropDownMenu(item.buttonId));
    EXPECT_TRUE(window->DropDownMenu(item.buttonId)->actions().contains(action));
  }
  EXPECT_EQ(window->Command(id::kAbout)->text(), QStringLiteral("关于 Quillon(&A)..."));
  EXPECT_TRUE(window->WindowMenu().actions().contains(window->Command(id::kAbout)));
}

TEST_F(WindowTest, HexCheckBoxSwitchesTheLengthBetweenRadixes) {
  auto& hex = Get<QCheckBox>(id::kLengthHex);
  auto& length = Get<QComboBox>(id::kLength);
  hex.click();
  EXPECT_EQ(length.currentText(), QStringLiteral("4000"));
  EXPECT_EQ(Entries(length), (QStringList{"0", "400", "800", "1000", "2000", "4000"}));
  hex.click();
  EXPECT_EQ(length.currentText(), QStringLiteral("16384"));
  EXPECT_EQ(Entries(length), (QStringList{"0", "1024", "2048", "4096", "8192", "16384"}));

  length.setEditText(QStringLiteral("1000"));
  hex.click();
  EXPECT_EQ(length.currentText(), QStringLiteral("3e8"));
  EXPECT_EQ(ReadLength(window->range()).value, 1000U);
  ShowLength(window->range(), 1000);
  EXPECT_EQ(length.currentText(), QStringLiteral("3E8"));

  length.setEditText(QStringLiteral("100"));
  EXPECT_EQ(ReadLength(window->range()).value, 256U);
  EXPECT_TRUE(prompter.messages.empty());
}

TEST_F(WindowTest, HexCheckBoxRefusesALengthThatIsNoNumberInTheOldRadix) {
  auto& hex = Get<QCheckBox>(id::kLengthHex);
  auto& length = Get<QComboBox>(id::kLength);
  length.setEditText(QStringLiteral("abc"));
  hex.click();
  EXPECT_FALSE(hex.isChecked());
  EXPECT_EQ(length.currentText(), QStringLiteral("abc"));
  EXPECT_EQ(Entries(length), (QStringList{"0", "1024", "2048", "4096", "8192", "16384"}));
  ASSERT_EQ(prompter.messages.size(), 1U);
  EXPECT_EQ(prompter.messages[0], "数据长度“abc”不是十进制数，未转换。");

  length.setEditText(QStringLiteral("99999999999"));
  hex.click();
  EXPECT_FALSE(hex.isChecked());
  ASSERT_EQ(prompter.messages.size(), 2U);
  EXPECT_EQ(prompter.messages[1], "数据长度“99999999999”超出 32 位范围，未转换。");
}

TEST_F(WindowTest, EnterPressesTheDefaultButtonAndEscapeClosesTheWindow) {
  QSignalSpy openFile(&Get<QPushButton>(id::kOpenFile), &QPushButton::clicked);
  QSignalSpy burn(&Get<QPushButton>(id::kBurn), &QPushButton::clicked);
  QSignalSpy rollnumConfirmed(window.get(), &CQuillonDlg::RollnumEditConfirmed);

  auto& start = Get<QComboBox>(id::kStartAddress);
  start.setFocus();
  QTest::keyClick(&start, Qt::Key_Return);
  EXPECT_EQ(openFile.count(), 1);

  // A focused push button takes Enter itself.
  Get<QPushButton>(id::kBurn).setFocus();
  QTest::keyClick(&Get<QPushButton>(id::kBurn), Qt::Key_Return);
  EXPECT_EQ(burn.count(), 1);
  EXPECT_EQ(openFile.count(), 1);

  // In the rolling-code edit Enter is the window's OK command, which applies the typed code.
  auto& nextRollnum = Get<QLineEdit>(id::kNextRollnum);
  nextRollnum.setFocus();
  QTest::keyClicks(&nextRollnum, QStringLiteral("1a2b"));
  EXPECT_EQ(nextRollnum.text(), QStringLiteral("1A2B"));
  QTest::keyClick(&nextRollnum, Qt::Key_Return);
  EXPECT_EQ(rollnumConfirmed.count(), 1);
  EXPECT_EQ(openFile.count(), 1);
  // OK elsewhere does nothing, and never closes the window.
  start.setFocus();
  window->accept();
  EXPECT_EQ(rollnumConfirmed.count(), 1);
  EXPECT_TRUE(window->isVisible());

  QTest::keyClick(&start, Qt::Key_Escape);
  EXPECT_FALSE(window->isVisible());
  EXPECT_EQ(window->result(), QDialog::Rejected);
}

TEST_F(WindowTest, ChoosingAFindOrFillEntryActsTenMillisecondsLater) {
  QSignalSpy find(window.get(), &CQuillonDlg::FindTimerFired);
  QSignalSpy fill(window.get(), &CQuillonDlg::FillTimerFired);
  EXPECT_EQ(window->FindTimer().interval(), 10);
  EXPECT_TRUE(window->FindTimer().isSingleShot());
  EXPECT_EQ(window->FillTimer().interval(), 10);
  EXPECT_TRUE(window->FillTimer().isSingleShot());

  emit Get<QComboBox>(id::kFindPattern).activated(3);
  EXPECT_EQ(find.count(), 0);
  EXPECT_TRUE(find.wait(1000));
  emit Get<QComboBox>(id::kFillValue).activated(1);
  EXPECT_TRUE(fill.wait(1000));
  QTest::qWait(30);
  EXPECT_EQ(find.count(), 1);
  EXPECT_EQ(fill.count(), 1);
}

TEST_F(WindowTest, OutputPaneMirrorsTheLogWithTailReplacement) {
  OperationLog& log = window->log();
  const auto paneShowsLog = [&] {
    EXPECT_EQ(window->Pane().toPlainText(), PaneText(log.Text()));
    EXPECT_EQ(window->Pane().MirroredText(), log.Text());
  };
  log.AppendTimestamp();
  log.Append(0, "读取 ... ");
  log.Append(7, "读取成功！\r\n");
  paneShowsLog();
  EXPECT_EQ(window->Pane().toPlainText(), QStringLiteral("2016-03-02 09:05:03:  读取成功！\n"));

  log.Append(0, "滚码校验 ... ");
  log.Append(7, "校验成功！\r\n");
  paneShowsLog();
  EXPECT_TRUE(window->Pane().toPlainText().endsWith(QStringLiteral("滚码校验成功！\n")));

  // A running percentage, and a tail that reaches back over a line end.
  log.Append(0, "  0%");
  for (int percent = 1; percent <= 99; ++percent) log.Appendf(4, "%3d%%", percent);
  log.Append(4, "100%\r\n");
  paneShowsLog();
  log.Append(3, "X\r\n");
  paneShowsLog();

  // Characters outside the basic plane are one character of the log and two UTF-16 units of the pane.
  log.Append(0, "𝄞𝄞 ok");
  log.Append(4, "+");
  paneShowsLog();
  EXPECT_TRUE(window->Pane().toPlainText().endsWith(QStringLiteral("𝄞+")));
  EXPECT_TRUE(prompter.messages.empty());
}

// Counts the paint events a widget receives.
class PaintCounter final : public QObject {
 public:
  int paints = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

TEST_F(WindowTest, ProgressSinkMovesTheBarAndPaintsItAtOnce) {
  auto& bar = Get<QProgressBar>(id::kProgress);
  PaintCounter counter;
  bar.installEventFilter(&counter);
  // An operation keeps the event loop waiting: the bar must paint while the position is set, not afterwards.
  window->progress().SetPosition(40);
  EXPECT_EQ(bar.value(), 40);
  EXPECT_GE(counter.paints, 1);
  const int paints = counter.paints;
  window->progress().SetPosition(140);
  EXPECT_EQ(bar.value(), 100);
  EXPECT_GT(counter.paints, paints);
  bar.removeEventFilter(&counter);
}

TEST_F(WindowTest, ConsoleOptionOpensAndClosesTheConsoleWindow) {
  Get<QComboBox>(id::kStartAddress).setEnabled(false);
  window->console().Print("nowhere\r\n");
  window->Options().consoleOutput = true;
  window->ApplyOptions();
  ConsoleWindow* console = window->OpenConsoleWindow();
  ASSERT_NE(console, nullptr);
  EXPECT_TRUE(console->isVisible());
  EXPECT_TRUE(Get<QComboBox>(id::kStartAddress).isEnabled());
  ConsolePrintf(window->console(), "Send: %02X %02X\r\n", 0x01, 0xA5);
  EXPECT_EQ(console->toPlainText(), QStringLiteral("Send: 01 A5\n"));

  window->Options().consoleOutput = false;
  window->ApplyOptions();
  EXPECT_EQ(window->OpenConsoleWindow(), nullptr);
  window->console().Print("dropped\r\n");

  window->Options().consoleOutput = true;
  window->ApplyOptions();
  console = window->OpenConsoleWindow();
  ASSERT_NE(console, nullptr);
  EXPECT_TRUE(console->toPlainText().isEmpty());

  // Closing the console window itself switches the option off.
  console->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(window->OpenConsoleWindow(), nullptr);
  EXPECT_FALSE(window->Options().consoleOutput);
  window->console().Print("dropped\r\n");
}

// The program runs its window through RunMainWindow. A main window that ran application-modal would block the
// console window beside it: no keys, no selection, no copy, and its close box would never get through.
TEST_F(WindowTest, ConsoleWindowIsUsableBesideTheRunningMainWindow) {
  bool checked = false;
  QTimer::singleShot(0, window.get(), [&] {
    window->Options().consoleOutput = true;
    window->ApplyOptions();
    QPointer<ConsoleWindow> console = window->OpenConsoleWindow();
    if (console != nullptr) {
      window->console().Print("Send: 01 A5\r\nRecv: 01 5A\r\n");
      QApplication::setActiveWindow(console);
      EXPECT_TRUE(QTest::qWaitForWindowActive(console));
      // Keys from the window system, as the operator types them: select everything, copy.
      QTest::keyClick(console->windowHandle(), Qt::Key_A, Qt::ControlModifier);
      QTest::keyClick(console->windowHandle(), Qt::Key_C, Qt::ControlModifier);
      EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "Send: 01 A5\nRecv: 01 5A\n");
      // More trace while the operator reads: the selection stays.
      window->console().Print("Send: 02 A5\r\n");
      EXPECT_EQ(console->textCursor().selectedText().size(), QStringLiteral("Send: 01 A5\nRecv: 01 5A\n").size());

      console->close();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      EXPECT_TRUE(console.isNull());
      EXPECT_FALSE(window->Options().consoleOutput);
      EXPECT_TRUE(window->isVisible());
      checked = true;
    }
    window->reject();
  });
  window->hide();  // shown by RunMainWindow, as the program shows it
  RunMainWindow(*window);
  EXPECT_TRUE(checked);
}

// WCAG 2 contrast ratio of two colours.
double Contrast(const QColor& a, const QColor& b) {
  const auto luminance = [](const QColor& colour) {
    const auto channel = [](double value) {
      return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
  };
  const double la = luminance(a);
  const double lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST_F(WindowTest, SyncCodeBoxesCannotBeEditedYetReadWell) {
  const QColor editWhite = Get<QLineEdit>(id::kNextRollnum).palette().color(QPalette::Active, QPalette::Base);
  for (const int boxId : {id::kSync4, id::kSync3, id::kReserved}) {
    auto& box = Get<QLineEdit>(boxId);
    EXPECT_FALSE(box.isEnabled()) << boxId;
    box.setText(QStringLiteral("8A8A8A"));
    // What is drawn: the background inside the frame on the left (the text is right-aligned) against the pixel of
    // the text that stands out most from it.
    const QImage picture = box.grab().toImage();
    const QColor background = picture.pixelColor(4, picture.height() / 2);
    double best = 1.0;
    for (int y = 0; y < picture.height(); ++y) {
      for (int x = picture.width() / 3; x < picture.width() - 3; ++x) {
        best = std::max(best, Contrast(background, picture.pixelColor(x, y)));
      }
    }
    EXPECT_GE(best, 4.5) << boxId;
    // Still unlike a box that takes input.
    EXPECT_NE(background.rgb(), editWhite.rgb()) << boxId;
  }
}

TEST_F(WindowTest, NeverShrinksBelowWhatShowsEveryControl) {
  window->resize(120, 80);
  const QRect shown(QPoint(0, 0), window->size());
  for (const QWidget* control : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (control->isWindow()) continue;
    EXPECT_TRUE(shown.contains(control->geometry())) << control->objectName().toStdString();
  }
}

TEST_F(WindowTest, OptionsButtonRunsTheDialogAndAppliesIt) {
  bool sawDialog = false;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<COption*>(QApplication::activeModalWidget());
    if (dialog == nullptr) return;
    sawDialog = true;
    dialog->findChild<QCheckBox*>(QStringLiteral("id1018"))->setChecked(true);
    dialog->findChild<QPushButton*>(QStringLiteral("id1"))->click();
  });
  Get<QPushButton>(id::kOptions).click();
  EXPECT_TRUE(sawDialog);
  EXPECT_TRUE(window->Options().consoleOutput);
  EXPECT_NE(window->OpenConsoleWindow(), nullptr);
}

TEST_F(WindowTest, TitleNamesTheEmulatedProgrammer) {
  OpenWindow(std::filesystem::path("/tmp/chip-a"));
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Brellmont Quillon [emulated programmer: /tmp/chip-a]"));
  ASSERT_TRUE(window->emulateDir().has_value());
  EXPECT_EQ(*window->emulateDir(), std::filesystem::path("/tmp/chip-a"));
}

}  // namespace
}  // namespace quillon::ui::testing
