// quillon-cli journal check and export over a journal written here: a planted duplicate and a file behind the
// journal fail the check, a torn last line is skipped and reported.
#include <gtest/gtest.h>

#include "production/journal_file.h"
#include "support/cli_runner.h"
#include "support/cp_directory_builder.h"
#include "support/station_files.h"
#include "support/temp_dir.h"

namespace quillon {
namespace {

// Checks that the journal and the CP directory's rolling-code state agree, first with hand-made
// records and then with real burns on emulated chips. The fixture's Append plants records straight
// into the journal, so a test can create states such as a duplicate code. The two tests after the
// fixture build their own station folder and burn several boxes from one CP directory, where each
// burn depends on the Next rollnum left by the one before. They then compare the code on the chip,
// the configuration file and the verdict of journal check.
class CliJournalTest : public ::testing::Test {
 protected:
  testing::TempDir cp;
  testing::TempDir home;

  void SetUp() override { testing::CpDirectoryBuilder{}.WriteTo(cp); }  // Next rollnum 0x1A2B

  // Adds one line for one operation. A finished chip takes two calls with the same operation and
  // code, first with the reserved verdict and then with the final one. A failed ASSERT here leaves
  // just this helper, and the calling test goes on.
  void Append(const char* operation, std::uint32_t code, const char* verdict) {
    JournalRecord record;
    record.time = "2026-12-15 09:00:00";
    record.operation = operation;
    record.kind = "auto";
    record.station = "line-1";
    record.rollnum = code;
    record.steps = {{kStepBurn, true}, {kStepReserve, true}};
    // A reserved line is written before the chip's record is programmed, so it lists burn and
    // reserve alone; any other verdict gets all five steps.
    if (std::string(verdict) != kVerdictReserved) {
      record.steps.push_back({kStepRecord, true});
      record.steps.push_back({kStepVerify, true});
      record.steps.push_back({kStepRecordVerify, true});
    }
    record.verdict = verdict;
    std::string error;
    ASSERT_TRUE(AppendJournalRecord(JournalPath(cp.Path()), record, error)) << error;
  }
  testing::CliRun Run(const std::vector<std::string>& args) {
    return testing::RunCli(args, testing::CliRunOptions{cp.Path(), home.Path()});
  }
};

TEST_F(CliJournalTest, CheckPassesAProperJournalAndFailsAPlantedDuplicate) {
  // Codes 1A29 and 1A2A both lie below the file's Next rollnum 1A2B, so neither a duplicate nor
  // the file's state can fail this check.
  Append("a", 0x1A29, kVerdictReserved);
  Append("a", 0x1A29, kVerdictPassed);
  Append("b", 0x1A2A, kVerdictReserved);
  Append("b", 0x1A2A, kVerdictPassed);
  const testing::CliRun good = Run({"journal", "check", "--cp", cp.Path().string()});
  EXPECT_EQ(good.exitCode, 0) << good.out << good.err;
  EXPECT_NE(good.out.find("passed chips with a rolling code: 2\n"), std::string::npos) << good.out;

  // Operation c is another chip with the code that b already passed with. The differing operation
  // name makes it a second chip and not a repeated line of b.
  Append("c", 0x1A2A, kVerdictReserved);
  Append("c", 0x1A2A, kVerdictPassed);
  const testing::CliRun duplicate = Run({"journal", "check", "--cp", cp.Path().string()});
  EXPECT_EQ(duplicate.exitCode, 1);
  EXPECT_NE(duplicate.out.find("codes on more than one passed chip: 2\n  00001A2A"), std::string::npos)
      << duplicate.out;
  EXPECT_NE(duplicate.out.find("result: FAILED\n"), std::string::npos);
}

TEST_F(CliJournalTest, FileBehindTheJournalAndATornLineAreReported) {
  Append("a", 0x1A2B, kVerdictReserved);  // the file still hands out 1A2B
  // WriteFile sets the whole content, so the present journal is read and put in front. The added
  // text breaks off in the middle of a record and has no line end, as after an interrupted write.
  cp.WriteFile("SiteInfo/production-journal.csv",
               testing::TempDir::ReadFile(JournalPath(cp.Path())) + "2026-12-15 09:01:00,b,auto,line-1");
  const testing::CliRun check = Run({"journal", "check", "--cp", cp.Path().string()});
  EXPECT_EQ(check.exitCode, 1);
  EXPECT_NE(check.out.find("skipped line 3: torn (no line end), skipped\n"), std::string::npos) << check.out;
  // The highest code used equals Next rollnum, 1A2B, so the next chip would get it again; the file
  // has to be at least one further.
  EXPECT_NE(check.out.find("Next rollnum lies beyond it: NO"), std::string::npos) << check.out;

  const testing::CliRun exported = Run({"journal", "export", "--json", "--cp", cp.Path().string()});
  EXPECT_EQ(exported.exitCode, 0);
  EXPECT_TRUE(exported.out.starts_with("{\"time\":\"2026-12-15 09:00:00\",\"operation\":\"a\"")) << exported.out;
  // One line end means one exported record: the torn line is left out, yet the export itself
  // succeeds.
  EXPECT_EQ(std::count(exported.out.begin(), exported.out.end(), '\n'), 1);
  EXPECT_EQ(Run({"journal", "export", "--cp", cp.Path().string()}).exitCode, 2);  // --json is the one format
}

// The last chips of a lot take the last codes of the range; afterwards the file says Rollnum max + 1. That is the
// end of the lot: the journal can still be proved, the rolling-code state shown, and a further chip gets no code.
TEST(CliLotEndTest, AUsedUpRangeIsANormalState) {
  testing::TempDir root;
  testing::WriteStationCpDirectory(root, "cp");
  const std::filesystem::path cp = root.Path() / "cp";
  const std::filesystem::path file2 = cp / "SiteInfo" / "CP_Config_File2.txt";
  // Replaces the station's file so that just two codes of the range are left, 1FFE and 1FFF.
  root.WriteFile(
      "cp/SiteInfo/CP_Config_File2.txt",
      std::string(testing::kStationFile2Head) + "Next rollnum: 0x00001FFE\r\nPrevious updated rollnum: 0x00001FFE\r\n");
  root.WriteFile("image.hex",
                 ":100000005175696C6C6F6E2064656D6F20312E3098\r\n:10001000000102030405060708090A0B0C0D0E0F68\r\n"
                 ":10002000101112131415161718191A1B1C1D1E1F58\r\n:040030002021222346\r\n:00000001FF\r\n");
  const testing::CliRunOptions options{root.Path(), root.Path() / "home", std::nullopt};
  // Each call with a new box name makes a fresh emulated chip, while all of them draw codes from
  // the same CP directory.
  const auto burn = [&](const std::string& box) {
    root.WriteFile(box + "/emulator.ini", "model = KV5512\n");
    return testing::RunCli({"auto", "image.hex", "--emulate", (root.Path() / box).string(), "--chip", "KV5512",
                            "--rollnum", "--cp", cp.string()},
                           options);
  };
  // box1 takes 1FFE and box2 takes 1FFF, which moves Next rollnum to 2000, one past the range.
  for (const char* box : {"box1", "box2"}) {
    const testing::CliRun run = burn(box);
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  }
  EXPECT_EQ(testing::CodeOnChip(root.Path() / "box2"), 0x1FFFU);
  EXPECT_NE(testing::TempDir::ReadFile(file2).find("Next rollnum: 0x00002000\r\n"), std::string::npos);

  const testing::CliRun check = testing::RunCli({"journal", "check", "--cp", cp.string()}, options);
  EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
  EXPECT_NE(check.out.find("passed chips with a rolling code: 2\n"), std::string::npos) << check.out;
  // 2000 is greater than 1FFF, so the check accepts a Next rollnum outside the range as the proper
  // end state.
  EXPECT_NE(check.out.find("highest code a chip may carry: 00001FFF; Next rollnum lies beyond it: yes"),
            std::string::npos)
      << check.out;

  const testing::CliRun show = testing::RunCli({"rollnum", "show", "--cp", cp.string()}, options);
  EXPECT_EQ(show.exitCode, 0) << show.out << show.err;
  EXPECT_NE(show.out.find("range used up: [00001000, 00001FFF], Next rollnum 00002000: no code left to burn\n"),
            std::string::npos)
      << show.out;
  // The two streams are joined because the message may stand on either of them.
  EXPECT_NE((show.out + show.err).find("滚码已用完 [00001000, 00001FFF]"), std::string::npos) << show.out << show.err;

  // One chip more: refused before anything is sent, and no code written.
  const std::string before = testing::TempDir::ReadFile(file2);
  const testing::CliRun past = burn("box3");
  EXPECT_NE(past.exitCode, 0);
  EXPECT_NE(past.err.find("the range is used up; nothing was sent to the programmer"), std::string::npos)
      << past.out << past.err;
  // Zero is what CodeOnChip gives here for a chip that was never stamped.
  EXPECT_EQ(testing::CodeOnChip(root.Path() / "box3"), 0U);
  EXPECT_EQ(testing::TempDir::ReadFile(file2), before);
}

// One station, one chip after another: a chip whose record never programmed gives its code back, and the next
// chip burnt from the directory receives it, so no code of the range is skipped.
TEST(CliGiveBackTest, TheNextChipOfTheStationReceivesTheCodeGivenBack) {
  testing::TempDir root;
  testing::WriteStationCpDirectory(root, "cp");
  const std::filesystem::path cp = root.Path() / "cp";
  root.WriteFile("image.hex", ":100000005175696C6C6F6E2064656D6F20312E3098\r\n:00000001FF\r\n");
  // Stuck bits in the record area let the image burn at address 0 while the record cannot be
  // programmed, so the failure comes after a code was reserved.
  root.WriteFile("stuck/emulator.ini", "stuck_bits = " + testing::StuckRecordArea() + "\n");
  root.WriteFile("good/emulator.ini", "");
  const testing::CliRunOptions options{root.Path(), root.Path() / "home", std::nullopt};
  // Unlike the lot-end test, this helper leaves emulator.ini alone; writing it here would wipe out
  // the stuck bits set above.
  const auto burn = [&](const std::string& box) {
    return testing::RunCli({"auto", "image.hex", "--emulate", (root.Path() / box).string(), "--chip", "KV5512",
                            "--rollnum", "--cp", cp.string()},
                           options);
  };
  // The stuck chip has to go first: its code must be reserved and given back before the good chip
  // asks for one.
  const testing::CliRun failed = burn("stuck");
  EXPECT_EQ(failed.exitCode, 1) << failed.out << failed.err;
  EXPECT_NE(failed.out.find("滚码自增回撤。"), std::string::npos) << failed.out;
  const testing::CliRun passed = burn("good");
  EXPECT_EQ(passed.exitCode, 0) << passed.out << passed.err;
  EXPECT_EQ(testing::CodeOnChip(root.Path() / "stuck"), 0U);
  // 1000 is the first code of the station's range. Had the failed chip kept it, the good one would
  // carry 1001.
  EXPECT_EQ(testing::CodeOnChip(root.Path() / "good"), 0x1000U);
  const std::string file2 = testing::TempDir::ReadFile(cp / "SiteInfo" / "CP_Config_File2.txt");
  // Two burns moved Next rollnum by one step, from 1000 to 1001.
  EXPECT_NE(file2.find("Next rollnum: 0x00001001\r\n"), std::string::npos) << file2;
  const testing::CliRun check = testing::RunCli({"journal", "check", "--cp", cp.string()}, options);
  // Both operations used code 1000, but just one of them passed, so the check finds no duplicate.
  EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
}

}  // namespace
}  // namespace quillon
