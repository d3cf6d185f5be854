// A programmer command started on its own (quillon-cli command NAME) or by its operation command is the window's
// button all the same: its log on standard error, its line in the production journal of the CP directory, while a
// script still reads the box's raw answer alone on standard output.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/ini_text.h"
#include "production/journal_file.h"
#include "support/cli_runner.h"
#include "support/station_files.h"
#include "support/temp_dir.h"

namespace quillon {
namespace {

using testing::CliRun;

class CliDeviceJournalTest : public ::testing::Test {
 protected:
  testing::TempDir root;
  std::filesystem::path cp = root.Path() / "cp";

  void SetUp() override { testing::WriteStationCpDirectory(root, "cp"); }

  // Runs with a box of its own in root/`box` (its emulator.ini: `ini`), from root, which is no CP directory.
  CliRun Run(const std::string& box, const std::string& ini, std::vector<std::string> args) {
    root.WriteFile(box + "/emulator.ini", ini);
    args.insert(args.begin(), {"--emulate", (root.Path() / box).string()});
    return testing::RunCli(args, testing::CliRunOptions{root.Path(), root.Path() / "home"});
  }
  std::vector<JournalRecord> Journal() const {
    if (!std::filesystem::exists(JournalPath(cp))) return {};
    return ReadJournal(JournalPath(cp)).records;
  }
};

TEST_F(CliDeviceJournalTest, CommandIsLoggedAndJournaledAsItsButtonWithTheRawAnswerAlone) {
  struct Case {
    const char* what;
    const char* ini;
    std::vector<std::string> command;
    int exitCode;
    const char* out;  // exactly what scripts have always read
    const char* kind;
    const char* verdict;
    const char* logLine;
  };
  const Case cases[]{
      {"lock", "", {"lock"}, 0, "0x01\n", "加密", "passed", "加密成功！\r\n"},
      {"lock refused by the box", "deny = lock\n", {"lock"}, 1, "", "加密", "failed at 加密", "加密失败！\r\n"},
      {"blank check of a used chip: answered 0",
       "result.blank-check = 0\n",
       {"blank-check"},
       0,
       "0x00\n",
       "查空",
       "failed at 查空",
       "查空失败！\r\n"},
      {"erase-all of a flash", "model = XF8M01\n", {"erase-all"}, 0, "0-15\n", "erase", "passed", "擦除块：0 - 15\r\n"},
      {"erase-blocks, hexadecimal and decimal",
       "model = XF8M01\n",
       {"erase-blocks", "0x3", "5"},
       0,
       "3-5\n",
       "erase",
       "passed",
       "擦除块：3 - 5\r\n"},
      {"erase-blocks past the last block",
       "model = XF8M01\n",
       {"erase-blocks", "3", "16"},
       1,
       "",
       "erase",
       "failed at erase",
       "执行失败！\r\n"},
  };
  int box = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> args{"command"};
    args.insert(args.end(), c.command.begin(), c.command.end());
    args.insert(args.end(), {"--cp", cp.string()});
    const std::size_t before = Journal().size();
    const CliRun run = Run("box" + std::to_string(++box), c.ini, args);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
    EXPECT_EQ(run.out, c.out);
    EXPECT_NE(run.err.find(c.logLine), std::string::npos) << run.err;

    const std::vector<JournalRecord> journal = Journal();
    ASSERT_EQ(journal.size(), before + 1);
    const JournalRecord& line = journal.back();
    EXPECT_EQ(line.kind, c.kind);
    EXPECT_EQ(line.verdict, c.verdict);
    ASSERT_EQ(line.steps.size(), 1U);
    EXPECT_EQ(line.steps[0].name, std::string(c.kind) == "erase" ? kStepErase : c.kind);
    EXPECT_EQ(line.steps[0].ok, std::string(c.verdict) == kVerdictPassed);
  }
}

// The chip id, the detection, the chip type and the versions touch no chip's contents: logged as their buttons log
// them, journaled nowhere, as the window journals them nowhere.
TEST_F(CliDeviceJournalTest, IdentifyingCommandsAreLoggedButNotJournaled) {
  struct Case {
    const char* ini;
    std::vector<std::string> command;
    const char* out;
    const char* logLine;
  };
  const Case cases[]{
      {"model = KV5520\nchip_id = 0xA5C3\n", {"get-chip-id"}, "0xA5C3\n", "CHIP_ID = 0xA5C3\r\n"},
      {"model = XF8M01\n", {"detect-chip"}, "0x81\n", "检测芯片型号成功！\r\n"},
      {"model = XF8M01\n", {"set-chip-type", "0x81"}, "OK\n", "设定芯片型号: XF8M01 -- 成功！\r\n"},
      {"firmware_version = QPB 2.1.0\n", {"get-firmware-version"}, "QPB 2.1.0\n", "下位机固件版本信息：QPB 2.1.0\r\n"},
  };
  int box = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command[0]);
    std::vector<std::string> args{"command"};
    args.insert(args.end(), c.command.begin(), c.command.end());
    args.insert(args.end(), {"--cp", cp.string()});
    const CliRun run = Run("box" + std::to_string(++box), c.ini, args);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, c.out);
    EXPECT_NE(run.err.find(c.logLine), std::string::npos) << run.err;
  }
  EXPECT_TRUE(Journal().empty());
}

// A chip locked without its line in the journal is not called done: the script sees a failure, not the answer.
TEST_F(CliDeviceJournalTest, ALineTheJournalDoesNotTakeFailsTheCommand) {
  std::filesystem::create_directories(JournalPath(cp));  // a folder where the journal's file should be
  const CliRun run = Run("box", "", {"command", "lock", "--cp", cp.string()});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_NE(run.err.find("警告！ 生产记录写入失败："), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("quillon-cli: lock failed\n"), std::string::npos) << run.err;
}

// Rolling-code burning off: the CP directory still says where the journal is.
TEST_F(CliDeviceJournalTest, BlankCheckWithoutRollingCodeIsJournaledInTheCpDirectory) {
  const CliRun run = Run("box", "", {"blank-check", "--cp", cp.string()});
  EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("查空成功！\r\n"), std::string::npos) << run.out;
  const std::vector<JournalRecord> journal = Journal();
  ASSERT_EQ(journal.size(), 1U);
  EXPECT_EQ(journal[0].kind, "查空");
  EXPECT_EQ(journal[0].verdict, kVerdictPassed);
}

// Without --cp the operator's CP setting decides, as for the other commands; without one (the working folder is no
// CP directory) the command works and journals nothing.
TEST_F(CliDeviceJournalTest, WithoutCpTheOperatorsSettingDecidesWhereTheJournalIs) {
  const CliRun unset = Run("box1", "", {"command", "lock"});
  EXPECT_EQ(unset.exitCode, 0) << unset.err;
  EXPECT_EQ(unset.out, "0x01\n");
  EXPECT_NE(unset.err.find("加密成功！\r\n"), std::string::npos) << unset.err;
  EXPECT_TRUE(Journal().empty());
  EXPECT_FALSE(std::filesystem::exists(JournalPath(root.Path())));

  root.WriteFile("home/config/Brellmont/Quillon.conf",
                 "[Settings]\nCPConfigFilePath=" + EscapeIniText(cp.string()) + "\n");
  const CliRun set = Run("box2", "model = XF8M01\n", {"command", "erase-all"});
  EXPECT_EQ(set.exitCode, 0) << set.err;
  EXPECT_EQ(set.out, "0-15\n");
  const std::vector<JournalRecord> journal = Journal();
  ASSERT_EQ(journal.size(), 1U);
  EXPECT_EQ(journal[0].kind, "erase");
  EXPECT_EQ(journal[0].verdict, kVerdictPassed);
}

}  // namespace
}  // namespace quillon
