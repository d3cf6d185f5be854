// quillon-cli identify: a chip burnt by an earlier run, taken to another box as a returned chip is, is traced to
// the operation that stamped it from the journal that run wrote; a blank chip, a chip of another station (whose code
// this journal has only from another lot) and a chip that cannot be read are told apart, and tracing changes neither
// the chip nor the journal.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/printable_text.h"
#include "production/journal_file.h"
#include "support/cli_runner.h"
#include "support/station_files.h"
#include "support/temp_dir.h"
#include "support/text_in_order.h"

namespace quillon {
namespace {

class CliIdentifyTest : public ::testing::Test {
 protected:
  testing::TempDir root;

  void SetUp() override {
    testing::WriteStationCpDirectory(root, "cp");  // [1000, 1FFF], next 1000, record at 1FF0
    root.WriteFile("image.hex",
                   ":100000005175696C6C6F6E2064656D6F20312E3098\r\n:10001000000102030405060708090A0B0C0D0E0F68\r\n"
                   ":00000001FF\r\n");
  }
  std::filesystem::path Box(const std::string& name) const { return root.Path() / name; }
  testing::CliRun Run(const std::vector<std::string>& args) const {
    return testing::RunCli(args, testing::CliRunOptions{root.Path(), root.Path() / "home"});
  }
  // One chip through the automatic sequence with rolling code from the CP directory `cp`.
  void Burn(const std::string& box, const std::string& cp = "cp") const {
    root.WriteFile(box + "/emulator.ini", "model = KV5512\n");
    const testing::CliRun run = Run({"auto", "image.hex", "--emulate", Box(box).string(), "--chip", "KV5512",
                                     "--rollnum", "--cp", (root.Path() / cp).string()});
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  }
  std::vector<std::string> IdentifyArgs(const std::string& box, const std::string& cp = "cp") const {
    return {"identify", "--emulate", Box(box).string(), "--cp", (root.Path() / cp).string()};
  }
  // The final journal line of the operation that stamped `code` into a chip.
  JournalRecord FinalLineOf(std::uint32_t code) const {
    const JournalContents journal = ReadJournal(JournalPath(root.Path() / "cp"));
    for (const JournalRecord& record : journal.records) {
      if (record.rollnum == code && !record.Reserved()) return record;
    }
    ADD_FAILURE() << "no final line for " << code;
    return {};
  }
};

std::string StepsOf(const JournalRecord& record) {
  std::string text;
  for (const JournalStep& step : record.steps)
    text += (text.empty() ? "" : "; ") + step.name + (step.ok ? "=ok" : "=failed");
  return text;
}

TEST_F(CliIdentifyTest, AReturnedChipIsTracedToTheOperationThatStampedIt) {
  Burn("box1");  // 1000
  Burn("box2");  // 1001
  // The chip of box 2 comes back from the field and is put into another box.
  std::filesystem::create_directories(Box("returns"));
  std::filesystem::copy_file(Box("box2") / "memory.bin", Box("returns") / "memory.bin");
  const std::string journalBefore = testing::TempDir::ReadFile(JournalPath(root.Path() / "cp"));
  const std::string chipBefore = testing::TempDir::ReadFile(Box("returns") / "memory.bin");

  const testing::CliRun run = Run(IdentifyArgs("returns"));
  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  const JournalRecord burnt = FinalLineOf(0x1001);
  ASSERT_FALSE(burnt.imageMd5.empty());
  char chipLine[128];
  std::snprintf(chipLine, sizeof chipLine, "chip record at 1FF0: rolling code 00001001, sync4 %08X, sync3 ",
                testing::StationSync4(0x1001));
  const std::vector<std::string> expected{
      "滚码记录（地址 1FF0）：滚码=0x00001001",
      chipLine,
      "history of rolling code 00001001: 1 operations\n",
      burnt.time + "  auto  operation " + burnt.operation + "\n",
      // Text from the journal is shown escaped: a Windows path's backslashes come doubled.
      "  station " + PrintableText(burnt.station) + ", box " + PrintableText(burnt.programmer) + "\n",
      "  chip model KV5512, chip id ",
      "  image md5 " + burnt.imageMd5 + ", start 0000, length 32\n",
      "  steps: " + StepsOf(burnt) + "\n",
      "  verdict: passed\n",
      "result: traced\n",
  };
  ASSERT_TRUE(testing::HoldsInOrder(run.out, expected));
  EXPECT_NE(StepsOf(burnt).find("burn=ok; reserve=ok; record=ok; verify=ok; record-verify=ok"), std::string::npos);
  // Only that chip's operation: box 1's chip is another code.
  EXPECT_EQ(run.out.find(FinalLineOf(0x1000).operation), std::string::npos) << run.out;
  EXPECT_EQ(testing::TempDir::ReadFile(JournalPath(root.Path() / "cp")), journalBefore);
  EXPECT_EQ(testing::TempDir::ReadFile(Box("returns") / "memory.bin"), chipBefore);
}

TEST_F(CliIdentifyTest, ChipsTheJournalCannotTraceSaySoAndFail) {
  Burn("box1");  // 1000, in this station's journal
  // Another station's lot further up the range: its chip carries a code this journal never saw.
  testing::WriteStationCpDirectory(root, "cp-other");
  root.WriteFile(
      "cp-other/SiteInfo/CP_Config_File2.txt",
      std::string(testing::kStationFile2Head) + "Next rollnum: 0x00001800\r\nPrevious updated rollnum: 0x00001800\r\n");
  Burn("foreign", "cp-other");
  // This journal knows 1800 only from another lot, whose code lists gave it other sync codes: not that chip.
  JournalRecord otherLot;
  otherLot.time = "2026-12-01 08:00:00";
  otherLot.operation = "other-lot";
  otherLot.kind = "auto";
  otherLot.rollnum = 0x1800;
  otherLot.sync4 = 0x11111111;
  otherLot.sync3 = 0x222222;
  otherLot.steps = {{kStepRecord, true}, {kStepVerify, true}, {kStepRecordVerify, true}};
  otherLot.verdict = kVerdictPassed;
  std::string error;
  ASSERT_TRUE(AppendJournalRecord(JournalPath(root.Path() / "cp"), otherLot, error)) << error;
  root.WriteFile("blank/emulator.ini", "model = KV5512\n");
  root.WriteFile("blank-flash/emulator.ini", "model = XF8M01\n");  // a flash chip's unwritten cells read FF
  root.WriteFile("locked/emulator.ini", "model = KV5512\ndeny = mem-read\n");
  root.WriteFile("no-cp/readme.txt", "not a CP directory\n");

  struct Case {
    const char* what;
    std::vector<std::string> args;
    int exitCode;
    std::vector<std::string> out;  // in this order
    const char* err;
  };
  const Case cases[] = {
      {"a chip of another station, whose code this journal has from another lot",
       IdentifyArgs("foreign", "cp"),
       1,
       {"chip record at 1FF0: rolling code 00001800,", "history of rolling code 00001800: 1 operations\n",
        "operation other-lot\n", "  sync4 11111111, sync3 222222  (other sync codes than the chip's: not this chip)\n",
        "result: no journal record matches this chip\n"},
       ""},
      {"blank chip",
       IdentifyArgs("blank", "cp"),
       1,
       {"滚码记录（地址 1FF0）：空白，芯片没有滚码。\r\n",
        "chip record at 1FF0: blank, the chip carries no rolling code\nresult: blank chip\n"},
       ""},
      {"blank flash chip, its model chosen",
       {"identify", "--emulate", Box("blank-flash").string(), "--cp", (root.Path() / "cp").string(), "--chip",
        "xf8m01"},
       1,
       {"滚码记录（地址 1FF0）：空白，芯片没有滚码。\r\n", "result: blank chip\n"},
       ""},
      {"chip that refuses the read",
       IdentifyArgs("locked", "cp"),
       1,
       {},
       "the chip's record at 1FF0 could not be read"},
      {"no CP configuration", IdentifyArgs("box1", "no-cp"), 1, {}, "cannot be read: the record address is not known"},
      {"a word too many",
       {"identify", "--emulate", Box("box1").string(), "extra"},
       2,
       {},
       "unexpected argument: extra"},
      {"unknown model", {"identify", "--emulate", Box("box1").string(), "--chip", "KV9999"}, 2, {}, "--chip takes"},
  };
  for (const Case& c : cases) {
    const testing::CliRun run = Run(c.args);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.what << "\n" << run.out << run.err;
    EXPECT_TRUE(testing::HoldsInOrder(run.out, c.out)) << c.what;
    EXPECT_NE(run.err.find(c.err), std::string::npos) << c.what << "\n" << run.err;
    EXPECT_EQ(run.out.find("result: traced"), std::string::npos) << c.what << "\n" << run.out;
  }
}

}  // namespace
}  // namespace quillon
