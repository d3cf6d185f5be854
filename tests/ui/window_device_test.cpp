// The window's device buttons against the emulated programmer: burn, read back and verify with the log pane, the
// rolling-code burn of the automatic sequence, the chip-type list and detection, the erase range and a labelled
// command.

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <algorithm>

#include "cpconfig/cp_config_files.h"
#include "support/cp_directory_builder.h"
#include "ui/hex_grid_model.h"
#include "ui/log_pane.h"
#include "ui/main_window_layout.h"
#include "ui/split_button.h"
#include "ui/tarn_list_ctrl.h"
#include "window_fixture.h"

namespace quillon::ui::testing {
namespace {

using quillon::testing::CpDirectoryBuilder;
using quillon::testing::TempDir;

constexpr char kStamp[] = "2016-03-02 09:05:03:  ";

class WindowDeviceTest : public WindowTest {
 protected:
  const std::string& LogText() const { return window->log().Text(); }
  // The log as the pane shows it, checked against the pane itself.
  std::string PaneLog() {
    EXPECT_EQ(window->Pane().toPlainText(), PaneText(LogText()));
    return LogText();
  }
  void Press(int buttonId) { Get<QPushButton>(buttonId).click(); }
  void OpenImage(const std::string& name, const std::string& bytes) {
    fileAnswers = {files.WriteFile(name, bytes)};
    Press(id::kOpenFile);
  }
  std::string ChipMemory() const { return TempDir::ReadFile(programmerDir.Path() / "memory.bin"); }
  // Drops the list and takes entry `index` with Enter.
  void ChooseFromList(int boxId, int index) {
    auto& list = Get<QComboBox>(boxId);
    list.showPopup();
    list.view()->setCurrentIndex(list.view()->model()->index(index, 0));
    QTest::keyClick(list.view(), Qt::Key_Return);
  }

  TempDir files;
};

TEST_F(WindowDeviceTest, BurnReadBackAndVerifyFromTheButtons) {
  OpenImage("three.bin", std::string("\x12\x34\x56", 3));
  const std::size_t opened = LogText().size();

  Press(id::kBurn);
  EXPECT_TRUE(window->Device().LastOk());
  EXPECT_EQ(PaneLog().substr(opened),
            std::string(kStamp) + "需要写入字节数：3\r\n" + kStamp + "实际写入字节数：3，成功！\r\n");
  EXPECT_EQ(ChipMemory().substr(0, 3), std::string("\x12\x34\x56", 3));
  EXPECT_EQ(Get<QProgressBar>(id::kProgress).value(), 100);

  std::size_t before = LogText().size();
  Press(id::kVerify);
  EXPECT_TRUE(window->Device().LastOk());
  EXPECT_EQ(PaneLog().substr(before), std::string(kStamp) + "校验成功！\r\n");

  // A changed cell fails the verify with the first difference in a message box ...
  const std::uint8_t changed = 0x57;
  image.Write(2, &changed, 1);
  before = LogText().size();
  Press(id::kVerify);
  EXPECT_FALSE(window->Device().LastOk());
  EXPECT_EQ(PaneLog().substr(before), std::string(kStamp) + "校验失败！\r\n");
  ASSERT_EQ(prompter.messages.size(), 1U);
  EXPECT_NE(prompter.messages[0].find("00000002 | 56 | 57"), std::string::npos) << prompter.messages[0];

  // ... and passes when "校验忽略" skips it.
  Get<QComboBox>(id::kSkipFrom).setEditText(QStringLiteral("2"));
  Get<QComboBox>(id::kSkipTo).setEditText(QStringLiteral("2"));
  Get<QCheckBox>(id::kSkipEnabled).click();
  Press(id::kVerify);
  EXPECT_TRUE(window->Device().LastOk());

  // Reading back brings the chip's bytes into the grid.
  before = LogText().size();
  Press(id::kRead);
  EXPECT_EQ(window->grid().Model().CellText(0, 3), QStringLiteral("56"));
  EXPECT_EQ(PaneLog().find(std::string(kStamp) + "实际读取字节数：3\r\n", before), before) << LogText();
}

// The bar shows the running operation: one that ends before it moves the bar (a verify refused for its start
// address, a lock that never uses it) must not show the burn's 100 % before it.
TEST_F(WindowDeviceTest, EveryOperationStartsItsProgressBarAtZero) {
  auto& bar = Get<QProgressBar>(id::kProgress);
  OpenImage("three.bin", std::string("\x12\x34\x56", 3));
  for (const int buttonId : {id::kVerify, id::kLock}) {
    Get<QComboBox>(id::kStartAddress).setEditText(QStringLiteral("0000"));
    // A blank chip in the socket, so the burn is not skipped as one already done.
    std::filesystem::remove(programmerDir.Path() / "memory.bin");
    std::filesystem::remove(programmerDir.Path() / "state.ini");
    Press(id::kBurn);
    ASSERT_EQ(bar.value(), 100);
    if (buttonId == id::kVerify) Get<QComboBox>(id::kStartAddress).setEditText(QStringLiteral("XYZ"));
    Press(buttonId);
    EXPECT_EQ(bar.value(), 0) << buttonId;
  }
}

TEST_F(WindowDeviceTest, AutoSequenceStampsTheRollingCodeAndAdvancesIt) {
  CpDirectoryBuilder cpFiles;
  cpFiles.values[7] = "0x1FF0";
  cpFiles.WriteTo(cp);
  Get<CSplitButton>(id::kRollnumBurning).click();
  ASSERT_TRUE(window->RollnumEnabled());
  OpenImage("two.bin", std::string("\xA0\xA1", 2));
  const std::size_t opened = LogText().size();

  Press(id::kAuto);
  EXPECT_TRUE(window->Device().LastOk());
  const std::string log = PaneLog().substr(opened);
  EXPECT_EQ(log.rfind(std::string("\r\n") + kStamp + "自动 ＝ 烧写 + 校验\r\n", 0), 0U) << log;
  EXPECT_NE(log.find(std::string(kStamp) + "滚码=0x00001A2B, RF同步码4B=0x" + CpDirectoryBuilder::Code(8, 0x1A2B % 3) +
                     ", RF同步码3B=0x" + CpDirectoryBuilder::Code(6, 0x1A2B % 3) + "\r\n"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find(std::string(kStamp) + "滚码校验成功！\r\n"), std::string::npos) << log;
  EXPECT_EQ(std::count(sleeper.pauses.begin(), sleeper.pauses.end(), 200U), 1);  // after the burn

  // The next chip gets the next code: shown in the group and written back to the configuration.
  EXPECT_EQ(Get<QLineEdit>(id::kNextRollnum).text(), QStringLiteral("00001A2C"));
  EXPECT_NE(TempDir::ReadFile(CpFile2Path(cp.Path())).find("Next rollnum: 0x00001A2C\r\n"), std::string::npos);
  // The record is in the chip and in the image at 0x1FF0: the code little-endian first.
  EXPECT_EQ(ChipMemory().substr(0x1FF0, 4), std::string("\x2B\x1A\x00\x00", 4));
  EXPECT_EQ(window->grid().Model().CellText(0x1FF, 1), QStringLiteral("2B"));
  EXPECT_TRUE(prompter.messages.empty());
}

TEST_F(WindowDeviceTest, ChipTypeListAndDetectionSetTheProgrammer) {
  auto& list = Get<QComboBox>(id::kChipType);
  Get<QCheckBox>(id::kLengthHex).click();
  ChooseFromList(id::kChipType, 2);  // "KV5520": its own range, read in decimal
  EXPECT_EQ(list.currentText(), QStringLiteral("KV5520"));
  EXPECT_EQ(window->Device().ChipType(), 3);
  EXPECT_FALSE(Get<QCheckBox>(id::kLengthHex).isChecked());
  EXPECT_EQ(Get<QComboBox>(id::kStartAddress).currentText(), QStringLiteral("0000"));
  EXPECT_EQ(Get<QComboBox>(id::kLength).currentText(), QStringLiteral("128"));
  EXPECT_NE(PaneLog().find(std::string(kStamp) + "设定芯片型号: KV5520 -- "), std::string::npos) << LogText();
  EXPECT_NE(LogText().find("CHIP_ID"), std::string::npos) << LogText();

  // The emulated box holds a KV5512: detection selects it and sets the programmer to it.
  const std::size_t before = LogText().size();
  Press(id::kDetectChip);
  EXPECT_EQ(list.currentText(), QStringLiteral("KV5512"));
  EXPECT_EQ(window->Device().ChipType(), 1);
  EXPECT_EQ(PaneLog().substr(before),
            std::string(kStamp) + "检测芯片型号成功！\r\n" + kStamp + "设定芯片型号: KV5512 -- 成功！\r\n");

  Press(id::kVersions);
  EXPECT_NE(LogText().find("下位机固件版本信息：QPB-EMU 1.0\r\n"), std::string::npos) << LogText();
}

TEST_F(WindowDeviceTest, EraseReadsItsRangeAndLabelledCommandsLogTheirVerdict) {
  Press(id::kErase);
  EXPECT_EQ(prompter.messages, (std::vector<std::string>{"参数不能为空！"}));
  EXPECT_EQ(PaneLog(), std::string(kStamp) + "参数不能为空！\r\n");

  QTest::keyClicks(&Get<QLineEdit>(id::kEraseBlocks), QStringLiteral("1-2-3"));
  Press(id::kErase);
  EXPECT_EQ(prompter.messages.back(), "参数太多！");

  // A blank KV5512 passes the blank check; the verdict is what the automatic sequence reads.
  const std::size_t before = LogText().size();
  Press(id::kBlankCheck);
  EXPECT_TRUE(window->Device().LastOk());
  EXPECT_EQ(PaneLog().substr(before), std::string(kStamp) + "查空成功！\r\n");
  Press(id::kWordBitLineTest);
  EXPECT_NE(LogText().find("字位线完整性测试"), std::string::npos);
}

}  // namespace
}  // namespace quillon::ui::testing
