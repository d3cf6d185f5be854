// The window's controls driving the core's operations: image files through the file dialogs, find and fill
// through the buttons, the list choices and the drop-down menus, and the rolling-code group.

#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QToolButton>

#include "cpconfig/cp_config_files.h"
#include "image/image_file_commands.h"
#include "support/cp_directory_builder.h"
#include "ui/hex_grid_model.h"
#include "ui/image_file_dialog.h"
#include "ui/log_pane.h"
#include "ui/main_window_layout.h"
#include "ui/spin_button.h"
#include "ui/split_button.h"
#include "ui/tarn_combo_box.h"
#include "ui/tarn_list_ctrl.h"
#include "window_fixture.h"

namespace quillon::ui::testing {
namespace {

using quillon::testing::CpDirectoryBuilder;
using quillon::testing::TempDir;

class WindowOperationsTest : public WindowTest {
 protected:
  const std::string& LogText() const { return window->log().Text(); }
  QString Cell(int row, int column) const { return window->grid().Model().CellText(row, column); }

  void Store(std::initializer_list<std::uint8_t> bytes) {
    std::uint32_t address = 0;
    for (const std::uint8_t byte : bytes) image.Write(address++, &byte, 1);
    window->grid().RefreshCells(0, address);
  }

  // Drops the box's list, moves to entry `index` and takes it with Enter, as the operator does with the keyboard.
  void ChooseFromList(int boxId, int index) {
    auto& box = Get<QComboBox>(boxId);
    box.showPopup();
    QAbstractItemView* list = box.view();
    list->setCurrentIndex(list->model()->index(index, 0));
    QTest::keyClick(list, Qt::Key_Return);
  }

  void TypeInto(int boxId, const QString& text) {
    QLineEdit* edit = Get<QComboBox>(boxId).lineEdit();
    edit->selectAll();
    QTest::keyClicks(edit, text);
  }

  void ClickSplitButton(int buttonId) {
    QTest::mouseClick(&Get<CSplitButton>(buttonId), Qt::LeftButton, {}, QPoint(8, 8));
  }

  // Opens the drop-down menu of a split button (its items' states are brought up to date) and chooses `commandId`.
  void ChooseMenuCommand(int buttonId, int commandId) {
    QMenu* menu = window->DropDownMenu(buttonId);
    emit menu->aboutToShow();
    window->Command(commandId)->trigger();
  }

  // A CP directory with a record at 0x1FF0 and the next code 0x1A2B in [0x1000, 0x1FFF].
  void WriteCpDirectory() {
    CpDirectoryBuilder files;
    files.values[7] = "0x1FF0";
    files.WriteTo(cp);
  }
  std::string File2() const { return TempDir::ReadFile(CpFile2Path(cp.Path())); }
};

TEST_F(WindowOperationsTest, OpenAndSaveGoThroughTheFileDialogs) {
  TempDir files;
  const std::filesystem::path bin = files.WriteFile("three.bin", std::string("\x01\x02\x03", 3));
  const std::filesystem::path hexbin = files.Path() / "three.hexbin";

  // Cancelled: nothing happens.
  Get<QPushButton>(id::kOpenFile).click();
  EXPECT_TRUE(LogText().empty());

  fileAnswers = {bin, hexbin};
  Get<QPushButton>(id::kOpenFile).click();
  EXPECT_NE(LogText().find("Open file: " + bin.string() + " ... 100%\r\n"), std::string::npos) << LogText();
  EXPECT_NE(LogText().find("md5(three.bin) = "), std::string::npos);
  EXPECT_EQ(Cell(0, 1), QStringLiteral("01"));
  EXPECT_EQ(Cell(0, 3), QStringLiteral("03"));
  EXPECT_EQ(Get<QComboBox>(id::kLength).currentText(), QStringLiteral("3"));
  EXPECT_EQ(Get<QComboBox>(id::kStartAddress).currentText(), QStringLiteral("0000"));

  Get<QPushButton>(id::kSaveFile).click();
  EXPECT_EQ(TempDir::ReadFile(hexbin), "0x01, 0x02, 0x03\r\n");
  EXPECT_EQ(fileDialogs,
            (std::vector<ImageFileDialog>{ImageFileDialog::Open, ImageFileDialog::Open, ImageFileDialog::Save}));
  EXPECT_EQ(window->Pane().MirroredText(), LogText());
  EXPECT_TRUE(prompter.messages.empty());
}

TEST_F(WindowOperationsTest, SavingAnEmptyBufferIsRefusedBeforeTheDialog) {
  Get<QPushButton>(id::kSaveFile).click();
  EXPECT_TRUE(fileDialogs.empty());
  EXPECT_EQ(prompter.messages, (std::vector<std::string>{"No data to save."}));
}

TEST_F(WindowOperationsTest, TheWindowsOwnDialogsCarryTheImageFilter) {
  scriptedFileDialogs = false;
  OpenWindow();
  TempDir files;
  const std::filesystem::path hex = files.WriteFile("one.hex", ":0100000055AA\r\n:00000001FF\r\n");
  QStringList shownFilters;
  bool confirmsOverwrite = false;
  QString defaultSuffix = QStringLiteral("unset");
  // Answers the next file dialog with `file`.
  const auto answerWith = [&](const std::filesystem::path& file) {
    WhenModalShows([&, file](QWidget& modal) {
      auto* dialog = qobject_cast<QFileDialog*>(&modal);
      ASSERT_NE(dialog, nullptr);
      shownFilters = dialog->nameFilters();
      confirmsOverwrite = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
      defaultSuffix = dialog->defaultSuffix();
      dialog->selectFile(QString::fromStdString(file.string()));
      static_cast<QDialog*>(dialog)->accept();  // QFileDialog::accept, public in QDialog
    });
  };

  answerWith(hex);
  Get<QPushButton>(id::kOpenFile).click();
  EXPECT_EQ(shownFilters, (QStringList{"*.hex, *.bin, *.hexbin (*.hex *.bin *.hexbin)", "Hex Files (*.hex)",
                                       "Bin Files (*.bin)", "HexBin Files (*.hexbin)", "All Files (*.*)"}));
  EXPECT_EQ(image.UsedSize(), 1U);
  EXPECT_EQ(Cell(0, 1), QStringLiteral("55"));

  // A typed name gets no extension added, so the save refuses it instead of writing "copy.hex".
  answerWith(files.Path() / "copy");
  Get<QPushButton>(id::kSaveFile).click();
  EXPECT_EQ(shownFilters.size(), 5);
  EXPECT_TRUE(confirmsOverwrite);
  EXPECT_TRUE(defaultSuffix.isEmpty());
  EXPECT_EQ(prompter.messages, (std::vector<std::string>{"Only Hex/Bin/HexBin file suported."}));
  EXPECT_FALSE(std::filesystem::exists(files.Path() / "copy"));
  EXPECT_FALSE(std::filesystem::exists(files.Path() / "copy.hex"));
}

TEST_F(WindowOperationsTest, FindButtonWalksThroughTheHitsAndKeepsTheHistory) {
  Store({0x00, 0x11, 0x22, 0x11, 0x22});
  TypeInto(id::kFindPattern, QStringLiteral("11 22"));
  for (int press = 0; press < 4; ++press) ClickSplitButton(id::kFind);
  const std::string stamp = "2016-03-02 09:05:03:  ";
  EXPECT_EQ(LogText(), stamp + "Data found at: 0001.\r\n" + stamp + "Data found at: 0003.\r\n" + stamp +
                           "Not found.\r\n" + stamp + "Data found at: 0001.\r\n");
  EXPECT_EQ(window->grid().HighlightMask(0), 0b111100U);  // columns 2 to 5: addresses 0x01 to 0x04
  auto& box = Get<CTarnComboBox>(id::kFindPattern);
  EXPECT_EQ(box.itemText(box.count() - 1), QStringLiteral("11 22"));

  // A text that is no pattern is refused with a message; the search state stays.
  TypeInto(id::kFindPattern, QStringLiteral("zz"));
  ClickSplitButton(id::kFind);
  EXPECT_EQ(prompter.messages, (std::vector<std::string>{"请输入十六进制数，以空格分隔。"}));
  EXPECT_EQ(window->Find().findPattern, "11 22");
  EXPECT_EQ(window->Find().findPosition, 1);

  // "清除查找" empties the box and the highlights, and keeps the place of the last hit.
  ChooseMenuCommand(id::kFind, id::kMenuClearFind);
  EXPECT_TRUE(box.currentText().isEmpty());
  EXPECT_EQ(window->grid().HighlightMask(0), 0U);
  EXPECT_EQ(window->Find().findPosition, 1);
}

TEST_F(WindowOperationsTest, ChoosingAFindEntryFindsItAMomentLaterAndTheFirstEntryClearsTheSearch) {
  Store({0x00, 0xFF, 0xFF, 0x01});
  QSignalSpy fired(window.get(), &CQuillonDlg::FindTimerFired);
  ChooseFromList(id::kFindPattern, 4);  // "FF FF"
  EXPECT_EQ(Get<QComboBox>(id::kFindPattern).currentText(), QStringLiteral("FF FF"));
  EXPECT_TRUE(LogText().empty());  // not yet: the timer runs first
  ASSERT_TRUE(fired.wait(1000));
  EXPECT_EQ(LogText(), "2016-03-02 09:05:03:  Data found at: 0001.\r\n");
  EXPECT_EQ(window->grid().HighlightMask(0), 0b1100U);

  ChooseFromList(id::kFindPattern, 0);  // "<清除查找>"
  ASSERT_TRUE(fired.wait(1000));
  EXPECT_TRUE(Get<QComboBox>(id::kFindPattern).currentText().isEmpty());
  EXPECT_EQ(window->grid().HighlightMask(0), 0U);
  EXPECT_EQ(window->Find().findPosition, -1);
  EXPECT_TRUE(window->Find().findPattern.empty());
  // A pattern typed after that choice is searched, not taken for the first entry again.
  TypeInto(id::kFindPattern, QStringLiteral("1"));
  ClickSplitButton(id::kFind);
  EXPECT_NE(LogText().find("Data found at: 0003.\r\n"), std::string::npos) << LogText();
  EXPECT_TRUE(prompter.messages.empty());
}

TEST_F(WindowOperationsTest, FillClearAndOverviewWorkOnTheChosenWindow) {
  // Choosing "FF" fills the typed window (0000, 16384) at once.
  QSignalSpy fired(window.get(), &CQuillonDlg::FillTimerFired);
  ChooseFromList(id::kFillValue, 1);
  ASSERT_TRUE(fired.wait(1000));
  EXPECT_EQ(image.UsedSize(), 16384U);
  EXPECT_EQ(Cell(1023, 16), QStringLiteral("FF"));

  // "已用单元" with "清除缓冲区": the whole used part is cleared.
  Get<QCheckBox>(id::kUsedCellsOnly).click();
  ChooseMenuCommand(id::kFill, id::kMenuClearBuffer);
  EXPECT_EQ(image.UsedSize(), 0U);
  EXPECT_TRUE(Cell(1023, 16).isEmpty());

  // The fill button with a typed value and a typed window.
  Get<QCheckBox>(id::kUsedCellsOnly).click();
  TypeInto(id::kFillValue, QStringLiteral("f0"));
  TypeInto(id::kLength, QStringLiteral("2"));
  ClickSplitButton(id::kFill);
  EXPECT_EQ(image.UsedSize(), 2U);
  EXPECT_EQ(Cell(0, 2), QStringLiteral("F0"));

  Get<QPushButton>(id::kOverview).click();
  EXPECT_EQ(LogText(), "2016-03-02 09:05:03:  数据概况： num_of_ones = 8, ratio = 50.00%\r\n");
  EXPECT_TRUE(prompter.messages.empty());
}

TEST_F(WindowOperationsTest, RollingCodeBurningSwitchesFromTheButtonAndTheMenu) {
  WriteCpDirectory();
  ClickSplitButton(id::kRollnumBurning);
  EXPECT_TRUE(window->RollnumEnabled());
  EXPECT_EQ(settings.GetInt(kSettingEnableRollnum, -1), 1);
  EXPECT_EQ(Get<CSplitButton>(id::kRollnumBurning).text(), QStringLiteral(" 滚码烧录 [√]"));
  EXPECT_EQ(Get<QLineEdit>(id::kNextRollnum).text(), QStringLiteral("00001A2B"));
  EXPECT_EQ(Get<QLineEdit>(id::kSync4).text().toStdString(), CpDirectoryBuilder::Code(8, 0x1A2B % 3));
  EXPECT_EQ(Get<QLineEdit>(id::kSync3).text().toStdString(), CpDirectoryBuilder::Code(6, 0x1A2B % 3));
  EXPECT_EQ(Get<QLineEdit>(id::kReserved).text(), QStringLiteral("0000000000"));
  QMenu* menu = window->DropDownMenu(id::kRollnumBurning);
  emit menu->aboutToShow();
  EXPECT_TRUE(window->Command(id::kMenuRollnumBurning)->isChecked());

  // Off through the menu, answering Yes: the record area of the buffer becomes marked zeroes.
  prompter.answers = {true};
  ChooseMenuCommand(id::kRollnumBurning, id::kMenuRollnumBurning);
  EXPECT_FALSE(window->RollnumEnabled());
  EXPECT_EQ(settings.GetInt(kSettingEnableRollnum, -1), 0);
  EXPECT_EQ(Get<CSplitButton>(id::kRollnumBurning).text(), QStringLiteral(" 滚码烧录 [  ]"));
  emit menu->aboutToShow();
  EXPECT_FALSE(window->Command(id::kMenuRollnumBurning)->isChecked());
  EXPECT_EQ(prompter.messages, (std::vector<std::string>{"是否清空缓冲区内的滚码区数据？"}));
  EXPECT_EQ(Cell(0x1FF, 1), QStringLiteral("00"));
  EXPECT_EQ(Cell(0x1FF, 16), QStringLiteral("00"));
  EXPECT_EQ(image.UsedSize(), 0U);
  EXPECT_NE(LogText().find("将缓冲区内的滚码区数据清空为 0x00。\r\n"), std::string::npos);
}

// A lot at its end: the file says Rollnum max + 1. Switching burning on says the range is used up, and burning
// stays off, without calling the file broken.
TEST_F(WindowOperationsTest, AUsedUpRangeIsSaidAndBurningStaysOff) {
  CpDirectoryBuilder files;
  files.values[7] = "0x1FF0";
  files.values[10] = "0x00002000";
  files.values[11] = "0x00002000";
  files.WriteTo(cp);
  ClickSplitButton(id::kRollnumBurning);
  EXPECT_FALSE(window->RollnumEnabled());
  EXPECT_EQ(Get<CSplitButton>(id::kRollnumBurning).text(), QStringLiteral(" 滚码烧录 [  ]"));
  EXPECT_EQ(Get<QLineEdit>(id::kNextRollnum).text(), QStringLiteral("00002000"));
  EXPECT_EQ(
      prompter.messages,
      (std::vector<std::string>{"提示！ 滚码已用完 [00001000, 00001FFF]： 区间内的滚码都已烧录，滚码烧录关闭。"}));
  EXPECT_NE(LogText().find("提示！ 滚码已用完 [00001000, 00001FFF]"), std::string::npos) << LogText();
  EXPECT_EQ(LogText().find("滚码与CP测试配置文件路径错误"), std::string::npos) << LogText();
}

TEST_F(WindowOperationsTest, SpinArrowsAndTheOkCommandApplyTheRollingCode) {
  WriteCpDirectory();
  ClickSplitButton(id::kRollnumBurning);
  ASSERT_TRUE(window->RollnumEnabled());
  auto& spin = Get<CSpinButton>(id::kRollnumSpin);
  auto& next = Get<QLineEdit>(id::kNextRollnum);

  QTest::mouseClick(spin.UpArrow(), Qt::LeftButton);
  EXPECT_EQ(next.text(), QStringLiteral("00001A2C"));
  EXPECT_NE(File2().find("Next rollnum: 0x00001A2C\r\nPrevious updated rollnum: 0x00001A2C\r\n"), std::string::npos)
      << File2();

  next.setFocus();
  next.selectAll();
  QTest::keyClicks(&next, QStringLiteral("1a40"));
  QTest::keyClick(&next, Qt::Key_Return);
  EXPECT_EQ(next.text(), QStringLiteral("00001A40"));
  EXPECT_NE(File2().find("Next rollnum: 0x00001A40\r\n"), std::string::npos);
  QTest::mouseClick(spin.DownArrow(), Qt::LeftButton);
  EXPECT_EQ(next.text(), QStringLiteral("00001A3F"));
  EXPECT_TRUE(prompter.messages.empty());
  EXPECT_TRUE(window->isVisible());

  // Text that is no number: the reader's message, the code 0, the range warning, and burning goes off.
  next.selectAll();
  QTest::keyClicks(&next, QStringLiteral("g1"));
  QTest::keyClick(&next, Qt::Key_Return);
  EXPECT_EQ(next.text(), QStringLiteral("00000000"));
  ASSERT_GE(prompter.messages.size(), 2U);
  EXPECT_EQ(prompter.messages[0], "Invalid digitals!");
  EXPECT_EQ(prompter.messages[1], "警告！ 滚码超限 [00001000, 00001FFF]： 00000000");
  EXPECT_FALSE(window->RollnumEnabled());
  EXPECT_EQ(Get<CSplitButton>(id::kRollnumBurning).text(), QStringLiteral(" 滚码烧录 [  ]"));
  EXPECT_NE(File2().find("Next rollnum: 0x00001A3F\r\n"), std::string::npos);
}

TEST_F(WindowOperationsTest, RollingCodeBurningLeftOnIsShownAtStartAndRefreshedByAnOpenedImage) {
  WriteCpDirectory();
  settings.SetInt(kSettingEnableRollnum, 1);
  OpenWindow();
  EXPECT_TRUE(window->RollnumEnabled());
  EXPECT_EQ(Get<CSplitButton>(id::kRollnumBurning).text(), QStringLiteral(" 滚码烧录 [√]"));
  EXPECT_EQ(Get<QLineEdit>(id::kNextRollnum).text(), QStringLiteral("00001A2B"));
  EXPECT_EQ(window->Rollnum().CpDirectory(), cp.Path());

  // Another station moved the code on; the next image opened shows it.
  CpDirectoryBuilder moved;
  moved.values[7] = "0x1FF0";
  moved.values[10] = "0x00001B00";
  moved.values[11] = "0x00001B00";
  moved.WriteTo(cp);
  TempDir files;
  fileAnswers = {files.WriteFile("one.bin", "\x5A")};
  Get<QPushButton>(id::kOpenFile).click();
  EXPECT_EQ(Get<QLineEdit>(id::kNextRollnum).text(), QStringLiteral("00001B00"));
  EXPECT_TRUE(window->RollnumEnabled());
  EXPECT_TRUE(prompter.messages.empty());
}

TEST_F(WindowOperationsTest, RollingCodeBurningLeftOnWithoutConfigurationFilesStartsOff) {
  settings.SetInt(kSettingEnableRollnum, 1);
  OpenWindow();
  EXPECT_FALSE(window->RollnumEnabled());
  EXPECT_EQ(settings.GetInt(kSettingEnableRollnum, -1), 0);
  EXPECT_EQ(Get<CSplitButton>(id::kRollnumBurning).text(), QStringLiteral(" 滚码烧录 [  ]"));
  EXPECT_NE(LogText().find("滚码与CP测试配置文件路径错误，请重新配置。\r\n"), std::string::npos) << LogText();
}

}  // namespace
}  // namespace quillon::ui::testing
