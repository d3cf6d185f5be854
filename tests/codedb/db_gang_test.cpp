// A gang of two emulated boxes burning from the code database while the server refuses to record passed chips:
// the outcomes wait in the station's code source and are sent again before each next chip, by whichever box asks.
// What the source has to say then goes into the log of the box asking (on that box's own thread), never into the
// log of the box that reserved the code: that log belongs to another thread, or to a Workbench the station has
// since built anew (every Prepare rebuilds them). Once the server records again, the waiting outcomes go through
// and the gang burns on.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "codedb/code_store_fixture.h"
#include "codesource/db_code_source.h"
#include "emulator/emulator_transport.h"
#include "operations/gang.h"
#include "platform/sleeper.h"
#include "support/fakes.h"
#include "support/station_files.h"
#include "support/temp_dir.h"

namespace quillon {
namespace {

using testing::TempDir;

using testing::UnrecordedPassedWarnings;

class DbGangTest : public testing::CodeStoreFixture {
 protected:
  void SetUp() override {
    CodeStoreFixture::SetUp();
    if (HasFatalFailure()) return;
    Initialise();
    testing::WriteStationCpDirectory(root, "cp");
    root.WriteFile("image.hex", ":100000005175696C6C6F6E2064656D6F20312E3098\r\n:00000001FF\r\n");
    for (const char* name : {"a", "b"}) {
      root.WriteFile(std::string(name) + "/emulator.ini", "report_delay_us = 200\n");
      std::string error;
      transports.push_back(MakeEmulatorTransport(root.Path() / name, error));
      ASSERT_NE(transports.back(), nullptr) << error;
      boxes.push_back(GangBox{name, *transports.back()});
    }
    settings.image = root.Path() / "image.hex";
    settings.chipEntry = "KV5512";
    settings.rollnum = true;
    settings.cpDirectory = root.Path() / "cp";
  }

  // A blank chip in every box, then one cycle.
  std::vector<GangChipResult> Cycle(Gang& gang) {
    for (const char* name : {"a", "b"}) testing::InsertBlankChip(root.Path() / name);
    return gang.RunCycle(GangListener{});
  }

  TempDir root;
  std::vector<std::unique_ptr<HidTransport>> transports;
  std::vector<GangBox> boxes;
  SystemClock clock;
  SystemSleeper sleeper;  // the boxes share it, as they share the command line's
  testing::RecordingConsole console;
  testing::ScriptedPrompter prompter;
  GangSettings settings;
};

TEST_F(DbGangTest, OutcomesTheServerMissedAreReportedByTheBoxAskingNow) {
  Gang gang(boxes, GangServices{clock, sleeper, console, prompter},
            std::make_unique<DbCodeSource>(DbConnection(database->Url()), "line-0"));
  std::string refusal;
  ASSERT_TRUE(gang.Prepare(settings, refusal)) << refusal;
  RefusePassedChips();

  // Both chips are burnt and verified; the server does not record them, and each box says so on its own log.
  const std::vector<GangChipResult> first = Cycle(gang);
  std::vector<std::uint32_t> codes;
  for (std::size_t box = 0; box < 2; ++box) {
    ASSERT_TRUE(first[box].passed) << gang.LogText(box);
    ASSERT_TRUE(first[box].code.has_value());
    codes.push_back(*first[box].code);
    EXPECT_EQ(testing::CodeOnChip(root.Path() / gang.Label(box)), codes.back());
    EXPECT_EQ(UnrecordedPassedWarnings(gang.LogText(box), codes.back()), 1) << gang.LogText(box);
  }

  // Both boxes at once: each sends both waiting outcomes again before its chip, is refused again and says so on its
  // own log, about both codes; neither sends anything to its chip.
  const std::vector<GangChipResult> second = Cycle(gang);
  for (std::size_t box = 0; box < 2; ++box) {
    const std::string& log = gang.LogText(box);
    EXPECT_FALSE(second[box].passed) << log;
    EXPECT_EQ(testing::CodeOnChip(root.Path() / gang.Label(box)), 0U);
    EXPECT_GE(UnrecordedPassedWarnings(log, codes[box]), 2) << log;
    EXPECT_GE(UnrecordedPassedWarnings(log, codes[1 - box]), 1) << log;
    EXPECT_NE(log.find("的结果仍未能写入"), std::string::npos) << log;
  }

  // Another code page: every box's Workbench is built anew. The first box asks and hears about both codes.
  settings.codePage = "ASCII";
  EXPECT_FALSE(gang.Prepare(settings, refusal));
  EXPECT_NE(refusal.find("的结果仍未能写入"), std::string::npos) << refusal;
  for (const std::uint32_t code : codes)
    EXPECT_EQ(UnrecordedPassedWarnings(gang.LogText(0), code), 1) << gang.LogText(0);

  // The server records again: the next Prepare sends the outcomes, and the gang burns on with the next codes.
  AcceptPassedChips();
  ASSERT_TRUE(gang.Prepare(settings, refusal)) << refusal;
  const std::vector<GangChipResult> third = Cycle(gang);
  for (std::size_t box = 0; box < 2; ++box) EXPECT_TRUE(third[box].passed) << gang.LogText(box);

  const auto ledger = Station()->Ledger();
  ASSERT_TRUE(ledger.Ok()) << ledger.reason;
  ASSERT_EQ(ledger.value->rows.size(), 4U);
  for (const ReservationRow& row : ledger.value->rows) {
    EXPECT_EQ(row.state, CodeState::Passed) << std::hex << row.code;
    EXPECT_EQ(row.station, "line-0");
  }
}

}  // namespace
}  // namespace quillon
