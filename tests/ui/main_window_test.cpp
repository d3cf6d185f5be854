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

#include "image/range_fields.h"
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
  // The lists as the operator finds them, written out here rather than read from the window's own table.
  const std::pair<int, QStringList> lists[]{
      {1002, {"None", "KV5512", "KV5520", "XF8M01", "FPGA_KV5512"}},
      {1016, {"0000", "0400", "0800", "1000", "2000", "4000"}},
      {1017, {"0", "1024", "2048", "4096", "8192", "16384"}},
      {1018, {"1FF0"}},
      {1023, {"1FFF"}},
      {1031, {"00", "FF"}},
      {1038, {"<清除查找>", "00", "00 00", "FF", "FF FF"}},
  };
  for (const auto& [listId, expected] : lists) EXPECT_EQ(Entries(Get<QComboBox>(listId)), expected) << listId;
}

// Where each control sits, in dialog units, written out here from the window's template rather than read from the
// window's own table: 'x' the exact size, 'w' at least this wide (a caption grows its box), 'd' this wide (a drop-down
// list's height is its own).
struct Placement {
  int id;
  const char* caption;  // for the labels and group boxes, which have no id
  int x, y, width, height;
  char size;
};

constexpr Placement kPlacements[]{
    {1002, "", 6, 7, 90, 30, 'd'},
    {1003, "芯片检测", 102, 6, 50, 14, 'x'},
    {1033, "选项", 168, 6, 60, 14, 'x'},
    {1043, "工具", 240, 6, 60, 14, 'x'},
    {1016, "", 168, 37, 60, 30, 'd'},
    {1039, "Hex", 276, 24, 28, 10, 'w'},
    {1017, "", 240, 37, 60, 30, 'd'},
    {1083, " 滚码烧录 [  ]", 312, 6, 60, 14, 'x'},
    {1051, "", 312, 36, 42, 14, 'x'},
    {1053, "", 354, 36, 10, 14, 'x'},
    {1040, "", 366, 36, 40, 14, 'x'},
    {1041, "", 408, 36, 30, 14, 'x'},
    {1042, "", 440, 36, 47, 14, 'x'},
    {1004, "打开文件", 6, 36, 50, 14, 'x'},
    {1005, "另存文件", 66, 36, 50, 14, 'x'},
    {1006, "烧写", 6, 72, 50, 14, 'x'},
    {1007, "读取", 66, 72, 50, 14, 'x'},
    {1009, "校验", 6, 90, 50, 14, 'x'},
    {1010, "加密", 66, 90, 50, 14, 'x'},
    {1008, "擦除", 6, 108, 50, 14, 'x'},
    {1013, "", 66, 108, 50, 14, 'x'},
    {1014, "全部块", 120, 110, 37, 10, 'w'},
    {1011, "查空", 6, 126, 50, 14, 'x'},
    {1000, "自动", 66, 126, 50, 14, 'x'},
    {1018, "", 6, 156, 50, 30, 'd'},
    {1023, "", 66, 156, 50, 30, 'd'},
    {1021, "校验忽略", 120, 157, 43, 10, 'w'},
    {1015, "查空测试", 6, 193, 50, 14, 'x'},
    {1025, "字位线测试", 66, 193, 50, 14, 'x'},
    {1026, "预编程测试", 6, 210, 50, 14, 'x'},
    {1027, "OTP SPI 复位", 66, 210, 50, 14, 'x'},
    {1085, "填充", 6, 246, 50, 14, 'x'},
    {1031, "", 66, 247, 48, 30, 'd'},
    {1032, "已用单元", 120, 248, 43, 10, 'w'},
    {1084, "查找", 6, 264, 50, 14, 'x'},
    {1038, "", 66, 265, 90, 30, 'd'},
    {1001, "数据概况", 6, 282, 50, 14, 'x'},
    {1036, "版本信息", 6, 324, 50, 14, 'x'},
    {1029, "退出 OTP SPI 模式", 66, 324, 72, 14, 'x'},
    {1028, "进入 OTP SPI 模式", 90, 324, 70, 14, 'x'},
    {1022, "", 168, 66, 324, 180, 'x'},
    {1019, "", 306, 252, 186, 7, 'x'},
    {1012, "", 168, 264, 324, 78, 'x'},
    {0, "起始地址(Hex)", 168, 24, 46, 8, 'w'},
    {0, "数据长度", 240, 24, 28, 8, 'w'},
    {0, "下一个滚码", 312, 24, 52, 8, 'w'},
    {0, "RF同步码4B", 366, 24, 40, 8, 'w'},
    {0, "RF同步码3B", 408, 24, 46, 8, 'w'},
    {0, "保留", 456, 24, 30, 8, 'w'},
    {0, "从", 24, 144, 10, 8, 'w'},
    {0, "到", 84, 144, 10, 8, 'w'},
    {0, "－", 58, 158, 8, 8, 'w'},
    {0, "缓冲区", 168, 54, 22, 8, 'w'},
    {0, "输出", 168, 252, 15, 8, 'w'},
    {0, "待烧滚码区", 306, 0, 186, 54, 'x'},
    {0, "OTP/Flash 操作", 0, 60, 162, 114, 'x'},
    {0, "OTP 内建自测试", 0, 180, 162, 48, 'x'},
    {0, "缓冲区操作", 0, 234, 162, 66, 'x'},
};

TEST_F(WindowTest, EveryControlSitsAtItsPlace) {
  const DialogUnits units = DialogUnits::ForFont(window->font());
  EXPECT_EQ(window->size(), units.ToPixels(0, 0, 498, 342).size());
  for (const Placement& place : kPlacements) {
    SCOPED_TRACE(place.id != 0 ? std::to_string(place.id) : std::string(place.caption));
    const QRect expected = units.ToPixels(place.x, place.y, place.width, place.height);
    QWidget* control = nullptr;
    if (place.id != 0) {
      control = window->Control(place.id);
      ASSERT_NE(control, nullptr);
      EXPECT_EQ(control->objectName(), QStringLiteral("id%1").arg(place.id));
    } else {
      for (QWidget* child : window->findChildren<QWidget*>()) {
        const auto* label = qobject_cast<QLabel*>(child);
        const auto* group = qobject_cast<QGroupBox*>(child);
        const QString caption = label ? label->text() : group ? group->title() : QString();
        if (caption == QString::fromUtf8(place.caption) && child->parentWidget() == window.get()) control = child;
      }
      ASSERT_NE(control, nullptr);
    }
    EXPECT_EQ(control->pos(), expected.topLeft());
    if (place.size == 'w') {
      EXPECT_GE(control->width(), expected.width());
    } else if (place.size == 'd') {
      EXPECT_EQ(control->width(), expected.width());
    } else {
      EXPECT_EQ(control->size(), expected.size());
    }
    if (auto* button = qobject_cast<QAbstractButton*>(control); button && place.caption[0] != '\0') {
      EXPECT_EQ(button->text(), QString::fromUtf8(place.caption));
    }
  }
  // The disabled ones: the sync codes and the reserved field show values the operator does not type.
  for (const int disabled : {1040, 1041, 1042}) EXPECT_FALSE(window->Control(disabled)->isEnabled()) << disabled;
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

#ifdef QUILLON_CODE_DATABASE
// "CodeDatabase" switches the station to the database: the title names the server without its password, the
// rolling-code group says so; without it the CP files are the source and the title is as it always was.
TEST_F(WindowTest, TitleAndRollnumGroupSayWhereTheCodesComeFrom) {
  auto& group = Get<QGroupBox>(id::kRollnumGroup);
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Brellmont Quillon"));
  EXPECT_EQ(group.title(), QStringLiteral("待烧滚码区"));
  EXPECT_EQ(group.toolTip(), QStringLiteral("滚码来源：CP 文件"));

  settings.SetString(kSettingCodeDatabase, "postgresql://line:s3cret@db-server/line_codes");
  OpenWindow();
  EXPECT_EQ(window->windowTitle(),
            QStringLiteral("Brellmont Quillon [滚码: 数据库 postgresql://line@db-server/line_codes]"));
  auto& databaseGroup = Get<QGroupBox>(id::kRollnumGroup);
  EXPECT_EQ(databaseGroup.title(), QStringLiteral("待烧滚码区（数据库）"));
  EXPECT_EQ(databaseGroup.toolTip(), QStringLiteral("滚码来源：数据库 postgresql://line@db-server/line_codes"));
}
#endif

TEST_F(WindowTest, TitleNamesTheEmulatedProgrammer) {
  OpenWindow(std::filesystem::path("/tmp/chip-a"));
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Brellmont Quillon [emulated programmer: /tmp/chip-a]"));
  ASSERT_TRUE(window->emulateDir().has_value());
  EXPECT_EQ(*window->emulateDir(), std::filesystem::path("/tmp/chip-a"));
}

// Two boxes connected and none named: the window opens with none chosen, so no operation reaches a box the operator
// did not pick; the window menu's choice takes effect at once and the title names it.
TEST_F(WindowTest, OperatorChoosesTheBoxAmongSeveral) {
  quillon::testing::TempDir folders;
  folders.WriteFile("a/emulator.ini", "serial_number = A-1\nchip_id = 0xA001\n");
  folders.WriteFile("b/emulator.ini", "serial_number = B-2\nchip_id = 0xB002\n");
  std::vector<HidDeviceInfo> listed;
  std::vector<std::unique_ptr<HidTransport>> transports;
  for (const char* name : {"a", "b"}) {
    std::string error;
    transports.push_back(MakeEmulatorTransport(folders.Path() / name, error));
    ASSERT_NE(transports.back(), nullptr) << error;
    listed.push_back(transports.back()->Enumerate(kProgrammerVendorId, kProgrammerProductId).at(0));
  }
  auto boxSwitch = std::make_unique<BoxSwitch>(listed, std::move(transports), nullptr);
  boxes = boxSwitch.get();
  transport = std::move(boxSwitch);
  OpenWindow();
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Brellmont Quillon [no programmer chosen: 2 connected]"));
  EXPECT_FALSE(window->Device().ReadChipId());

  // The gang window is one entry of the same menu.
  EXPECT_NE(window->WindowMenu().findChild<QAction*>(QStringLiteral("gangWindow")), nullptr);
  auto* choice = window->WindowMenu().findChild<QAction*>(QStringLiteral("box1"));
  ASSERT_NE(choice, nullptr);
  choice->trigger();
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Brellmont Quillon [emulated programmer: %1]")
                                       .arg(QString::fromStdString((folders.Path() / "b").string())));
  EXPECT_TRUE(window->Device().ReadChipId());
  EXPECT_NE(window->log().Text().find("B002"), std::string::npos) << window->log().Text();
  EXPECT_FALSE(window->ChooseBox(2));
  EXPECT_EQ(boxes->Chosen(), std::optional<std::size_t>(1));
}

}  // namespace
}  // namespace quillon::ui::testing
