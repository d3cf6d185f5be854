// The gang window "多路烧录" on the offscreen platform: three emulated boxes, one chip with a record cell that never
// programs and one box that falls silent; one Start runs all three on their own threads while the window keeps
// handling events, a second Start is refused, and the rows end with each box's verdict.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "emulator/emulator_transport.h"
#include "platform/clock.h"
#include "platform/prompter.h"
#include "platform/sleeper.h"
#include "support/station_files.h"
#include "support/sync_code_lists.h"
#include "support/temp_dir.h"
#include "ui/gang_window.h"

namespace quillon::ui {
namespace {

using quillon::testing::TempDir;

// The main window's message boxes: records each question and whether it came on the window's thread.
class OperatorPrompter final : public Prompter {
 public:
  struct Asked {
    std::string text;
    bool onWindowThread = false;
  };
  std::vector<Asked> questions;
  bool answer = false;

  void ShowMessage(std::string_view) override {}
  bool AskYesNo(std::string_view text) override { return Record(text); }
  bool AskOkCancel(std::string_view text) override { return Record(text); }

 private:
  bool Record(std::string_view text) {
    questions.push_back(Asked{std::string(text), QThread::currentThread() == qApp->thread()});
    return answer;
  }
};

class GangWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root.WriteFile("cp/CP_Config_File1.txt", "Enable OTP writing: 1\r\nFirmware file to write: firmware.bin\r\n");
    root.WriteFile("cp/SiteInfo/CP_Config_File2.txt",
                   "4_bytes_RF_syncode file: sync4.txt\r\n3_bytes_RF_syncode file: sync3.txt\r\n"
                   "RF communication test Frequency 1: 2486\r\nRF communication test Frequency 2: 2487\r\n"
                   "RF communication test Frequency 3: 2488\r\nOTP address to write rollnum: 1FF0\r\n"
                   "Rollnum min: 0x00001000\r\nRollnum max: 0x00001FFF\r\nNext rollnum: 0x00001000\r\n"
                   "Previous updated rollnum: 0x00001000\r\n");
    const testing::SyncCodeLists codes = testing::MakeSyncCodeLists(8);
    root.WriteFile("cp/SiteInfo/sync4.txt", codes.sync4);
    root.WriteFile("cp/SiteInfo/sync3.txt", codes.sync3);
    root.WriteFile("image.bin", std::string(512, '\x5A'));
    root.WriteFile("good/emulator.ini", "report_delay_us = 2000\n");
    // Not one record cell programs: the chip carries no code, which goes back.
    root.WriteFile("stuck/emulator.ini", "report_delay_us = 2000\nstuck_bits = " + testing::StuckRecordArea() + "\n");
    root.WriteFile("silent/emulator.ini", "report_delay_us = 2000\nsilent_after = 6\nsilent_timeout_ms = 20\n");
    GangWindowSetup setup = SetupWithBoxes({"good", "stuck", "silent"});
    ASSERT_EQ(setup.boxes.size(), 3u);
    // The main window's image, burnt only when the file field is left empty.
    auto held = std::make_shared<GangImage>();
    for (std::uint32_t i = 0; i < 300; ++i) heldBytes += static_cast<char>(0x30 + i % 64);
    held->buffer.Write(0, reinterpret_cast<const std::uint8_t*>(heldBytes.data()), 300);
    held->lengthText = "100";  // 256 of the 300 bytes
    held->lengthHex = true;
    setup.settings.held = std::move(held);
    window = std::make_unique<GangWindow>(std::move(setup));
    window->show();
  }

  // The image file, KV5512 and rolling codes from the CP directory, on one emulated box per folder of the root.
  GangWindowSetup SetupWithBoxes(std::initializer_list<const char*> names) {
    GangWindowSetup setup{{}, clock, sleeper, operatorPrompter, {}, {}, {}};
    for (const char* name : names) {
      std::string error;
      transports.push_back(MakeEmulatorTransport(root.Path() / name, error));
      EXPECT_NE(transports.back(), nullptr) << name << ": " << error;
      if (transports.back() != nullptr) setup.boxes.push_back(GangBox{name, *transports.back()});
    }
    setup.settings.image = root.Path() / "image.bin";
    setup.settings.chipEntry = "KV5512";
    setup.settings.rollnum = true;
    setup.settings.cpDirectory = root.Path() / "cp";
    return setup;
  }

  TempDir root;
  OperatorPrompter operatorPrompter;
  std::string heldBytes;
  SystemClock clock;
  SystemSleeper sleeper;
  std::vector<std::unique_ptr<HidTransport>> transports;
  std::unique_ptr<GangWindow> window;
};

TEST_F(GangWindowTest, OneStartRunsEveryTickedBoxAndTheRowsShowTheVerdicts) {
  EXPECT_EQ(window->windowTitle(), QStringLiteral("多路烧录"));
  for (std::size_t box = 0; box < 3; ++box) EXPECT_EQ(window->StateOf(box), GangChipState::Idle);
  QSignalSpy finished(window.get(), &GangWindow::CycleFinished);
  // The window's own events go on during the cycle.
  int ticks = 0;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
  timer.start(5);

  QTest::mouseClick(&window->StartButton(), Qt::LeftButton);
  EXPECT_TRUE(window->Running());
  EXPECT_FALSE(window->StartButton().isEnabled());
  EXPECT_EQ(window->StateOf(0), GangChipState::Running);
  EXPECT_EQ(window->Table().item(0, 1)->background().color(), GangWindow::ColourOf(GangChipState::Running));
  EXPECT_FALSE(window->Start());  // a second Start while the cycle runs
  EXPECT_TRUE(finished.wait(30000));
  EXPECT_GT(ticks, 3);
  EXPECT_FALSE(window->Running());
  EXPECT_TRUE(window->StartButton().isEnabled());

  EXPECT_EQ(window->StateOf(0), GangChipState::Passed);
  // The good and the faulty chip reserve 0x1000 and 0x1001 in whichever order their threads get there.
  const QString code = window->Table().item(0, 2)->text();
  EXPECT_TRUE(code == QStringLiteral("00001000") || code == QStringLiteral("00001001")) << code.toStdString();
  EXPECT_EQ(window->ProgressOf(0).value(), 100);
  EXPECT_EQ(window->Table().item(0, 1)->background().color(), GangWindow::ColourOf(GangChipState::Passed));
  EXPECT_EQ(window->StateOf(1), GangChipState::Failed);
  EXPECT_EQ(window->Table().item(1, 4)->text(), QStringLiteral("滚码校验"));
  EXPECT_EQ(window->Table().item(1, 4)->toolTip(), QStringLiteral("record-verify"));  // as the journal names it
  // The code went back: the chip does not carry it, and the row says which one it was.
  const QString other = code == QStringLiteral("00001000") ? QStringLiteral("00001001") : QStringLiteral("00001000");
  EXPECT_EQ(window->Table().item(1, 2)->text(), other + QStringLiteral("（已回撤）"));
  EXPECT_EQ(window->StateOf(2), GangChipState::Failed);
  EXPECT_FALSE(window->Table().item(2, 4)->text().isEmpty());
  EXPECT_EQ(window->Table().item(2, 1)->background().color(), GangWindow::ColourOf(GangChipState::Failed));

  // One click on a row shows that box's log.
  const QRect cell = window->Table().visualItemRect(window->Table().item(1, 2));
  QTest::mouseClick(window->Table().viewport(), Qt::LeftButton, {}, cell.center());
  EXPECT_TRUE(window->LogView().toPlainText().contains(QStringLiteral("滚码自增回撤。")))
      << window->LogView().toPlainText().toStdString();
  EXPECT_FALSE(window->LogView().toPlainText().contains(QStringLiteral("滚码=0x") + code));
}

// What a failed row tells the operator, for a chip that may carry its code (a cell half-way through the image never
// programs, so the image verify fails there with the record written) and one that does not (no record cell
// programs): the step by name, the code used up or given back, and the bar where the box stopped, neither back at
// the start nor full.
TEST_F(GangWindowTest, AFailedRowTellsItsStepItsCodeAndWhereItsBoxStopped) {
  root.WriteFile("halfway/emulator.ini", "report_delay_us = 2000\nstuck_bits = 0x100:0xFF\n");
  window.reset();
  GangWindowSetup setup = SetupWithBoxes({"halfway", "stuck"});
  ASSERT_EQ(setup.boxes.size(), 2u);
  GangWindow gang(std::move(setup));
  gang.show();
  QSignalSpy finished(&gang, &GangWindow::CycleFinished);
  ASSERT_TRUE(gang.Start()) << gang.StatusText().toStdString();
  ASSERT_TRUE(finished.wait(30000));

  struct Row {
    const char* step;
    const char* journalStep;
    const char* codeNote;
    int barAbove;
    int barBelow;
  };
  const Row rows[] = {
      {"校验", "verify", "（作废）", 50, 95},                // stopped inside the image verify
      {"滚码校验", "record-verify", "（已回撤）", 94, 100},  // stopped at the record's verify
  };
  QStringList codes;
  for (std::size_t box = 0; box < 2; ++box) {
    const Row& row = rows[box];
    EXPECT_EQ(gang.StateOf(box), GangChipState::Failed) << box;
    EXPECT_EQ(gang.Table().item(static_cast<int>(box), 4)->text(), QString::fromUtf8(row.step)) << box;
    EXPECT_EQ(gang.Table().item(static_cast<int>(box), 4)->toolTip(), QString::fromUtf8(row.journalStep)) << box;
    const QString code = gang.Table().item(static_cast<int>(box), 2)->text();
    EXPECT_TRUE(code.endsWith(QString::fromUtf8(row.codeNote))) << box << " " << code.toStdString();
    codes << code.left(8);
    EXPECT_GT(gang.ProgressOf(box).value(), row.barAbove) << box;
    EXPECT_LT(gang.ProgressOf(box).value(), row.barBelow) << box;
  }
  codes.sort();
  EXPECT_EQ(codes, QStringList({QStringLiteral("00001000"), QStringLiteral("00001001")}));
}

// The row the operator clicked to read its log is highlighted; its status cell still shows the status colour.
TEST_F(GangWindowTest, TheSelectedRowKeepsItsStatusColour) {
  for (std::size_t box = 1; box < 3; ++box) window->SelectionOf(box).setChecked(false);
  QSignalSpy finished(window.get(), &GangWindow::CycleFinished);
  ASSERT_TRUE(window->Start());
  ASSERT_TRUE(finished.wait(30000));
  ASSERT_EQ(window->StateOf(0), GangChipState::Passed);
  QTableWidget& table = window->Table();
  QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, table.visualItemRect(table.item(0, 2)).center());
  ASSERT_TRUE(table.item(0, 2)->isSelected());
  const QRect state = table.visualItemRect(table.item(0, 1));
  const QImage shown = table.viewport()->grab().toImage();
  // Beside the caption, at the cell's right end.
  EXPECT_EQ(shown.pixelColor(state.right() - 3, state.center().y()), GangWindow::ColourOf(GangChipState::Passed));
}

// Closing while the boxes burn: the window says why it stays and closes once every box has ended its chip; Esc
// (perhaps pressed by mistake) only says why.
TEST_F(GangWindowTest, ClosingDuringACycleSaysWhyItWaitsAndClosesAfterIt) {
  QSignalSpy finished(window.get(), &GangWindow::CycleFinished);
  ASSERT_TRUE(window->Start());
  QTest::keyClick(window.get(), Qt::Key_Escape);
  EXPECT_TRUE(window->isVisible());
  EXPECT_TRUE(window->StatusText().contains(QStringLiteral("等待"))) << window->StatusText().toStdString();
  EXPECT_FALSE(window->close());
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->StatusText(), QStringLiteral("正在等待各烧录器完成当前芯片，完成后关闭窗口。"));
  ASSERT_TRUE(finished.wait(30000));
  EXPECT_FALSE(window->isVisible());

  // Esc alone leaves the window open after the cycle.
  window->show();
  ASSERT_TRUE(window->Start());
  QTest::keyClick(window.get(), Qt::Key_Escape);
  ASSERT_TRUE(finished.wait(30000));
  EXPECT_TRUE(window->isVisible());
}

TEST_F(GangWindowTest, UntickedBoxesStayIdleAndNoneTickedIsRefused) {
  for (std::size_t box = 0; box < 3; ++box) window->SelectionOf(box).setChecked(false);
  EXPECT_FALSE(window->Start());
  EXPECT_EQ(window->StatusText(), QStringLiteral("请选择烧录器。"));
  window->SelectionOf(0).setChecked(true);
  QSignalSpy finished(window.get(), &GangWindow::CycleFinished);
  ASSERT_TRUE(window->Start());
  ASSERT_TRUE(finished.wait(30000));
  EXPECT_EQ(window->StateOf(0), GangChipState::Passed);
  EXPECT_EQ(window->StateOf(1), GangChipState::Idle);
  EXPECT_EQ(window->StateOf(2), GangChipState::Idle);
}

// A station on the code database: its gang takes the codes from the source the main window hands over, opened anew
// for every cycle, and never from the CP files beside it (which here would hand out codes).
class UnreachableCodeSource final : public CodeSource {
 public:
  bool Refresh(RollnumEngine&, std::string& refusal) override {
    refusal = "数据库不可达：db.example";
    return false;
  }
  std::optional<RollnumRecord> Reserve(RollnumEngine&, const CodeClaim&) override { return std::nullopt; }
  void MarkPassed(RollnumEngine&, const RollnumRecord&) override {}
  void MarkFailed(RollnumEngine&, const RollnumRecord&, const std::string&) override {}
  void GiveBack(RollnumEngine&, const RollnumRecord&, const std::string&) override {}
  std::vector<RollnumRecord> TakeLeftOver() override { return {}; }
  std::vector<RollnumRecord> Outstanding() const override { return {}; }
};

TEST_F(GangWindowTest, TheCodesComeFromTheSourceTheMainWindowNames) {
  int opened = 0;
  GangWindowSetup setup{{}, clock, sleeper, operatorPrompter, {}, {}, QStringLiteral("数据库 db.example")};
  setup.boxes.push_back(GangBox{"good", *transports.front()});
  setup.settings.image = root.Path() / "image.bin";
  setup.settings.chipEntry = "KV5512";
  setup.settings.rollnum = true;
  setup.settings.cpDirectory = root.Path() / "cp";
  setup.openCodeSource = [&opened]() -> std::unique_ptr<CodeSource> {
    ++opened;
    return std::make_unique<UnreachableCodeSource>();
  };
  window.reset();
  GangWindow onDatabase(std::move(setup));
  EXPECT_EQ(onDatabase.windowTitle(), QStringLiteral("多路烧录 [滚码: 数据库 db.example]"));
  for (int cycle = 1; cycle <= 2; ++cycle) {
    EXPECT_FALSE(onDatabase.Start());
    EXPECT_EQ(opened, cycle);
    EXPECT_EQ(onDatabase.StatusText(), QStringLiteral("[good] 数据库不可达：db.example"));
    EXPECT_EQ(onDatabase.StateOf(0), GangChipState::Idle);
  }
  // Nothing was written to the chip: every cell of the OTP memory is still unprogrammed.
  std::ifstream memory(root.Path() / "good" / "memory.bin", std::ios::binary);
  const std::string cells((std::istreambuf_iterator<char>(memory)), std::istreambuf_iterator<char>());
  EXPECT_EQ(cells.find_first_not_of('\0'), std::string::npos);
}

TEST_F(GangWindowTest, WithTheFileFieldEmptyTheMainWindowsImageIsBurntOverItsRange) {
  auto* file = window->findChild<QLineEdit*>(QStringLiteral("gangImage"));
  ASSERT_NE(file, nullptr);
  file->clear();
  for (std::size_t box = 1; box < 3; ++box) window->SelectionOf(box).setChecked(false);
  QSignalSpy finished(window.get(), &GangWindow::CycleFinished);
  ASSERT_TRUE(window->Start()) << window->StatusText().toStdString();
  ASSERT_TRUE(finished.wait(30000));
  EXPECT_EQ(window->StateOf(0), GangChipState::Passed);
  const std::string chip = TempDir::ReadFile(root.Path() / "good" / "memory.bin");
  EXPECT_EQ(chip.substr(0, 256), heldBytes.substr(0, 256));
  EXPECT_EQ(chip.substr(256, 256), std::string(256, '\0'));  // beyond the range, and not the file's bytes
}

// A chip that refuses read-out cannot be checked: its box asks the operator on the window's thread and waits.
TEST_F(GangWindowTest, ABoxsQuestionGoesToTheOperatorOnTheWindowsThread) {
  root.WriteFile("good/state.ini", "locked = 1\n");
  for (std::size_t box = 1; box < 3; ++box) window->SelectionOf(box).setChecked(false);
  QSignalSpy finished(window.get(), &GangWindow::CycleFinished);
  ASSERT_TRUE(window->Start()) << window->StatusText().toStdString();
  ASSERT_TRUE(finished.wait(30000));
  ASSERT_EQ(operatorPrompter.questions.size(), 1U);
  EXPECT_TRUE(operatorPrompter.questions[0].onWindowThread);
  const std::string& question = operatorPrompter.questions[0].text;
  EXPECT_TRUE(question.starts_with("[good] 警告！ 芯片拒绝读出")) << question;
  // Cancel: the chip is not burnt.
  EXPECT_EQ(window->StateOf(0), GangChipState::Failed);
  const std::string chip = TempDir::ReadFile(root.Path() / "good" / "memory.bin");
  EXPECT_EQ(chip.find_first_not_of('\0'), std::string::npos);
}

}  // namespace
}  // namespace quillon::ui
