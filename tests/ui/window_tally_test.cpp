// The window with several boxes and the station's tally: with none chosen, no device control reaches a box or the
// tally and the operator is told where to choose one; the gang's chips join the window's tally, and a restart finds
// the shift's counts in the journal.

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "platform/station_identity.h"
#include "production/journal_file.h"
#include "support/forwarding_transport.h"
#include "ui/gang_window.h"
#include "ui/main_window_layout.h"
#include "window_fixture.h"

namespace quillon::ui::testing {
namespace {

using quillon::testing::TempDir;

// An emulated box that counts what the window sent it.
class CountingTransport final : public quillon::testing::ForwardingTransport {
 public:
  using ForwardingTransport::ForwardingTransport;
  int opens = 0;
  int writes = 0;
  bool Open(std::uint16_t vendorId, std::uint16_t productId) override {
    ++opens;
    return ForwardingTransport::Open(vendorId, productId);
  }
  int Write(const std::uint8_t* data, std::size_t length) override {
    ++writes;
    return ForwardingTransport::Write(data, length);
  }
};

class WindowTallyTest : public WindowTest {
 protected:
  // Two emulated boxes behind the window's switch, one folder each under `folders` ("a", "b"), none chosen.
  void OpenOverTwoBoxes(const std::string& iniOfB = "") {
    folders.WriteFile("a/emulator.ini", "serial_number = A-1\n");
    folders.WriteFile("b/emulator.ini", "serial_number = B-2\n" + iniOfB);
    std::vector<HidDeviceInfo> listed;
    std::vector<std::unique_ptr<HidTransport>> transports;
    for (const char* name : {"a", "b"}) {
      std::string error;
      auto emulator = MakeEmulatorTransport(folders.Path() / name, error);
      ASSERT_NE(emulator, nullptr) << error;
      listed.push_back(emulator->Enumerate(kProgrammerVendorId, kProgrammerProductId).at(0));
      auto counting = std::make_unique<CountingTransport>(std::move(emulator));
      counted.push_back(counting.get());
      transports.push_back(std::move(counting));
    }
    auto boxSwitch = std::make_unique<BoxSwitch>(listed, std::move(transports), nullptr);
    boxes = boxSwitch.get();
    transport = std::move(boxSwitch);
    OpenWindow();
  }
  QString TallyText() { return Get<QLabel>(id::kProductionTally).text(); }

  TempDir folders;
  std::vector<CountingTransport*> counted;
};

TEST_F(WindowTallyTest, WithSeveralBoxesAndNoneChosenNoDeviceControlSendsOrCounts) {
  OpenOverTwoBoxes();
  const std::uint8_t bytes[] = {0x12, 0x34, 0x56};
  image.Write(0, bytes, sizeof bytes);
  Get<QComboBox>(id::kLength).setEditText(QStringLiteral("3"));
  const QString tally = TallyText();
  const std::string warning = "警告！ 未选择烧录器：已连接 2 台烧录器，请先在窗口的右键菜单“烧录器”中选择一台。";
  struct Control {
    const char* name;
    std::function<void()> use;
  };
  const std::vector<Control> controls = {
      {"烧写", [this] { Get<QPushButton>(id::kBurn).click(); }},
      {"自动", [this] { Get<QPushButton>(id::kAuto).click(); }},
      {"校验", [this] { Get<QPushButton>(id::kVerify).click(); }},
      {"读取", [this] { Get<QPushButton>(id::kRead).click(); }},
      {"擦除", [this] { Get<QPushButton>(id::kErase).click(); }},
      {"芯片检测", [this] { Get<QPushButton>(id::kDetectChip).click(); }},
      {"版本信息", [this] { Get<QPushButton>(id::kVersions).click(); }},
      {"查空", [this] { Get<QPushButton>(kBlankCheckCommand.buttonId).click(); }},
      {"the chip-type list", [this] { emit Get<QComboBox>(id::kChipType).activated(1); }},
  };
  for (const Control& control : controls) {
    prompter.messages.clear();
    const std::size_t before = window->log().Text().size();
    control.use();
    const std::string logged = window->log().Text().substr(before);
    EXPECT_NE(logged.find(warning), std::string::npos) << control.name << ": " << logged;
    EXPECT_EQ(prompter.messages, std::vector<std::string>{warning}) << control.name;
    EXPECT_EQ(TallyText(), tally) << control.name;
    EXPECT_EQ(window->Device().Tally().failed, 0U) << control.name;
  }
  for (const CountingTransport* box : counted) {
    EXPECT_EQ(box->opens, 0);
    EXPECT_EQ(box->writes, 0);
  }
  // Once a box is chosen, the same button reaches it.
  ASSERT_TRUE(window->ChooseBox(0));
  prompter.messages.clear();
  Get<QPushButton>(id::kBurn).click();
  EXPECT_TRUE(window->Device().LastOk()) << window->log().Text();
  EXPECT_GT(counted[0]->writes, 0);
  EXPECT_TRUE(prompter.messages.empty());
}

// The gang window's chips are counted in the window's tally: one good chip and one whose verify fails.
TEST_F(WindowTallyTest, TheGangsChipsJoinTheWindowsTally) {
  OpenOverTwoBoxes("stuck_bits = 0x0010:0xFF\n");
  const std::vector<std::uint8_t> bytes(256, 0x5A);
  image.Write(0, bytes.data(), 256);
  Get<QComboBox>(id::kLength).setEditText(QStringLiteral("256"));
  ASSERT_EQ(window->Device().Tally().passed + window->Device().Tally().failed, 0U);

  QString refusal;
  QTimer::singleShot(0, [&refusal] {
    auto* gang = qobject_cast<GangWindow*>(QApplication::activeModalWidget());
    if (gang == nullptr) {
      refusal = QStringLiteral("no gang window");
      return;
    }
    QObject::connect(gang, &GangWindow::CycleFinished, gang, [gang] { gang->done(QDialog::Rejected); });
    if (!gang->Start()) {
      refusal = gang->StatusText();
      gang->done(QDialog::Rejected);
    }
  });
  auto* gangAction = window->WindowMenu().findChild<QAction*>(QStringLiteral("gangWindow"));
  ASSERT_NE(gangAction, nullptr);
  gangAction->trigger();
  ASSERT_TRUE(refusal.isEmpty()) << refusal.toStdString();
  EXPECT_EQ(window->Device().Tally().passed, 1U);
  EXPECT_EQ(window->Device().Tally().failed, 1U);
  EXPECT_EQ(TallyText(), QStringLiteral("本站：合格 1  不合格 1  中断 0  未校验 0"));
}

// A restart shows the counts of the shift in progress from the journal, the shift beginning at the setting's time.
TEST_F(WindowTallyTest, ARestartShowsTheShiftsCountsFromTheJournal) {
  std::filesystem::create_directories(cp.Path() / "SiteInfo");
  const auto line = [this](const char* time, const char* kind, std::vector<JournalStep> steps) {
    JournalRecord record;
    record.time = time;
    record.operation = std::string("op-") + time;
    record.kind = kind;
    record.station = StationName();
    record.programmer = "box-a";
    record.steps = std::move(steps);
    record.verdict = VerdictOf(record.steps);
    std::string error;
    ASSERT_TRUE(AppendJournalRecord(JournalPath(cp.Path()), record, error)) << error;
  };
  // The fixed clock says 2016-03-02 09:05:03.
  line("2016-03-02 07:30:00", "auto", {{kStepBurn, true}, {kStepVerify, true}});
  line("2016-03-02 08:30:00", "auto", {{kStepBurn, true}, {kStepVerify, false}});
  line("2016-03-02 08:40:00", "burn", {{kStepBurn, true}});
  settings.SetString(kSettingShiftStart, "08:00");
  OpenWindow();
  EXPECT_EQ(TallyText(), QStringLiteral("本站：合格 0  不合格 1  中断 0  未校验 1"));
  settings.SetString(kSettingShiftStart, "07:00");
  OpenWindow();
  EXPECT_EQ(TallyText(), QStringLiteral("本站：合格 1  不合格 1  中断 0  未校验 1"));
}

}  // namespace
}  // namespace quillon::ui::testing
