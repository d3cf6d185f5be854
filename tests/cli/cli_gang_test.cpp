// quillon-cli gang auto: three emulated boxes burn at once from one CP directory; one chip has a record cell that
// never programs, one box stops answering in the middle. Each fails its own chip only, the good chip gets the first
// code, the given-back code is journaled as skipped, and journal check agrees.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "platform/directory_lock.h"
#include "platform/text_format.h"
#include "production/journal_file.h"
#include "rollnum/rollnum_engine.h"
#include "support/cli_runner.h"
#include "support/station_files.h"
#include "support/temp_dir.h"

namespace quillon {
namespace {

using testing::CliRun;
using testing::TempDir;
namespace fs = std::filesystem;

class GangCliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::WriteStationCpDirectory(root, "cp");
    root.WriteFile("image.hex", ":100000005175696C6C6F6E2064656D6F20312E3098\r\n:00000001FF\r\n");
  }

  CliRun Cli(std::vector<std::string> args) {
    return testing::RunCli(args, testing::CliRunOptions{root.Path(), root.Path() / "home"});
  }
  std::vector<std::string> Emulate(const std::vector<std::string>& boxes) const {
    std::vector<std::string> words;
    for (const std::string& box : boxes) words.insert(words.end(), {"--emulate", (root.Path() / box).string()});
    return words;
  }
  // The record's code in the chip of box `name`; 0 when the record area is blank.
  std::uint32_t CodeOnChip(const std::string& name) const {
    const std::string memory = TempDir::ReadFile(root.Path() / name / "memory.bin");
    std::uint32_t code = 0;
    for (std::size_t i = 4; i-- > 0;) code = code << 8 | static_cast<unsigned char>(memory.at(0x1FF0 + i));
    return code;
  }
  static std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
  }
  std::string TableLine(const std::string& out, const std::string& box) const {
    const std::size_t at = out.find("\n" + box + "  ");
    return at == std::string::npos ? std::string() : out.substr(at + 1, out.find('\n', at + 1) - at - 1);
  }

  TempDir root;
};

TEST_F(GangCliTest, FaultyChipsAndSilentBoxFailOnlyTheirOwnChips) {
  root.WriteFile("good/emulator.ini", "serial_number = GOOD\nreport_delay_us = 1000\n");
  // Not one cell of the record area programs: the chip carries no code, which goes back.
  root.WriteFile("blank/emulator.ini",
                 "serial_number = BLANK\nreport_delay_us = 1000\nstuck_bits = " + testing::StuckRecordArea() + "\n");
  // One byte of the record does not program: the chip carries (most of) its code, which stays used up.
  root.WriteFile("partial/emulator.ini", "serial_number = PARTIAL\nreport_delay_us = 1000\nstuck_bits = 0x1FF4:0xFF\n");
  // Answers the chip type, the chip id, the three self tests and the check's first read, then falls silent.
  root.WriteFile("silent/emulator.ini",
                 "serial_number = SILENT\nreport_delay_us = 1000\nsilent_after = 6\nsilent_timeout_ms = 20\n");
  std::vector<std::string> args = Emulate({"good", "blank", "partial", "silent"});
  args.insert(args.end(), {"gang", "auto", "image.hex", "--all", "--rollnum", "--cp", "cp", "--chip", "KV5512"});
  const CliRun run = Cli(args);
  EXPECT_EQ(run.exitCode, 1) << run.out << run.err;

  EXPECT_NE(run.out.find("box      chip id  code      verdict"), std::string::npos) << run.out;
  // Three chips reserve 0x1000 to 0x1002 in whichever order their threads get there; the stuck byte lies in the
  // record's sync code, so the partly written chip shows its whole rolling code.
  const std::uint32_t good = CodeOnChip("good");
  const std::uint32_t partial = CodeOnChip("partial");
  ASSERT_TRUE(good >= 0x1000U && good <= 0x1002U) << std::hex << good;
  ASSERT_TRUE(partial >= 0x1000U && partial <= 0x1002U && partial != good) << std::hex << partial << run.out << run.err;
  const std::uint32_t givenBack = 0x1000U + 0x1001U + 0x1002U - good - partial;
  const std::string partialCode = StrFormat("%08X", partial);
  EXPECT_TRUE(TableLine(run.out, "GOOD").starts_with(StrFormat("GOOD     5512     %08X  passed", good))) << run.out;
  EXPECT_TRUE(TableLine(run.out, "BLANK").starts_with("BLANK    5512     -         failed at record-verify"))
      << run.out;
  // The table shows the code the partly written chip carries; it is gone for good.
  EXPECT_TRUE(
      TableLine(run.out, "PARTIAL").starts_with("PARTIAL  5512     " + partialCode + "  failed at record-verify"))
      << run.out;
  const std::string silent = TableLine(run.out, "SILENT");
  EXPECT_TRUE(silent.starts_with("SILENT   5512     -  ")) << run.out;
  EXPECT_NE(silent.find("failed at "), std::string::npos) << run.out;
  // Every log line carries its box.
  for (std::size_t from = 0, end; (end = run.out.find('\n', from)) != std::string::npos && from < run.out.find("\nbox");
       from = end + 1) {
    const std::string line = run.out.substr(from, end - from);
    EXPECT_TRUE(line.starts_with("[GOOD] ") || line.starts_with("[BLANK] ") || line.starts_with("[PARTIAL] ") ||
                line.starts_with("[SILENT] "))
        << line;
  }
  EXPECT_EQ(Count(run.out, "滚码自增回撤。"), 1U) << run.out;
  EXPECT_NE(run.out.find(StrFormat("滚码 %s 可能已在芯片上，不回撤（作废）。", partialCode.c_str())), std::string::npos)
      << run.out;

  // The given-back code went nowhere else; the silent box sent nothing of a record; the file is beyond every code
  // reserved.
  EXPECT_EQ(CodeOnChip("blank"), 0U);
  EXPECT_EQ(CodeOnChip("silent"), 0U);
  const std::string file2 = TempDir::ReadFile(root.Path() / "cp" / "SiteInfo" / "CP_Config_File2.txt");
  EXPECT_NE(file2.find("Next rollnum: 0x00001003\r\n"), std::string::npos) << file2;

  const JournalContents journal = ReadJournal(JournalPath(root.Path() / "cp"));
  ASSERT_TRUE(journal.problems.empty());
  int skipped = 0;
  std::set<std::string> programmers;
  for (const JournalRecord& record : journal.records) {
    if (record.verdict == kVerdictSkipped) {
      ++skipped;
      EXPECT_EQ(record.rollnum, std::optional<std::uint32_t>(givenBack));
    } else {
      programmers.insert(record.programmer);
    }
  }
  EXPECT_EQ(skipped, 1);
  EXPECT_EQ(programmers.size(), 4U);
  const CliRun check = Cli({"journal", "check", "--cp", "cp"});
  EXPECT_EQ(check.exitCode, 0) << check.out;
  EXPECT_NE(check.out.find(StrFormat("(skipped): 1\n  %08X", givenBack)), std::string::npos) << check.out;
  EXPECT_NE(check.out.find("codes on failed chips (used up): 1\n  " + partialCode), std::string::npos) << check.out;
}

// A box starts writing only with its code assured: with fewer codes left than boxes, or with the CP directory held
// by another station for longer than a box waits, the boxes without a code leave their chips as they were.
TEST_F(GangCliTest, BoxesWithoutACodeSendNothing) {
  struct Case {
    const char* name;
    const char* next;  // the file's next code (the range ends at 1FFF)
    bool lockHeld;     // another station holds the CP directory throughout
    unsigned burnt;    // chips that receive a record
  };
  const std::vector<Case> cases{{"two codes for three boxes", "0x00001FFE", false, 2},
                                {"CP directory held elsewhere", "0x00001000", true, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string cp = std::string("cp-") + (c.lockHeld ? "held" : "short");
    testing::WriteStationCpDirectory(root, cp);
    root.WriteFile(cp + "/SiteInfo/CP_Config_File2.txt", std::string(testing::kStationFile2Head) +
                                                             "Next rollnum: " + c.next +
                                                             "\r\nPrevious updated rollnum: " + c.next + "\r\n");
    std::vector<std::string> boxes;
    for (const char* name : {"x", "y", "z"}) {
      const std::string box = cp + "-" + name;
      root.WriteFile(box + "/emulator.ini", "");
      boxes.push_back(box);
    }
    std::optional<DirectoryLock> lock;
    if (c.lockHeld) lock.emplace(DirectoryLock::Acquire(root.Path() / cp / "SiteInfo" / kCpLockFileName, 0));
    if (lock) {
      ASSERT_TRUE(lock->Held());
    }
    std::vector<std::string> args = Emulate(boxes);
    args.insert(args.end(), {"gang", "auto", "image.hex", "--all", "--rollnum", "--cp", cp, "--chip", "KV5512"});
    const CliRun run = Cli(args);
    EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
    unsigned burnt = 0;
    for (const std::string& box : boxes) {
      const std::string memory = TempDir::ReadFile(root.Path() / box / "memory.bin");
      if (CodeOnChip(box) != 0) {
        ++burnt;
      } else {
        // Not one byte of the image went to a chip that could not have its code.
        EXPECT_EQ(memory, std::string(memory.size(), '\0')) << box << "\n" << run.out;
      }
    }
    EXPECT_EQ(burnt, c.burnt) << run.out;
  }
}

TEST_F(GangCliTest, EveryChipPassedAndCodesDenseAcrossBoxes) {
  for (const char* name : {"a", "b", "c", "d"}) root.WriteFile(std::string(name) + "/emulator.ini", "");
  std::vector<std::string> args = Emulate({"a", "b", "c", "d"});
  args.insert(args.end(), {"gang", "auto", "image.hex", "--boxes", "EMU-a,EMU-c,EMU-d", "--rollnum", "--cp", "cp",
                           "--chip", "KV5512"});
  const CliRun run = Cli(args);
  EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
  std::set<std::uint32_t> codes{CodeOnChip("a"), CodeOnChip("c"), CodeOnChip("d")};
  EXPECT_EQ(codes, (std::set<std::uint32_t>{0x1000, 0x1001, 0x1002}));
  EXPECT_EQ(CodeOnChip("b"), 0U);
}

// A code given back goes to the next chip that reserves in the same cycle, so codes stay dense across boxes. The
// slow box answers each report after 200 ms: it reserves long after the fast box's chip gave its code back.
TEST_F(GangCliTest, AGivenBackCodeGoesToTheNextChipThatReserves) {
  root.WriteFile("fast/emulator.ini", "serial_number = FAST\nstuck_bits = " + testing::StuckRecordArea() + "\n");
  root.WriteFile("slow/emulator.ini", "serial_number = SLOW\nreport_delay_us = 200000\n");
  std::vector<std::string> args = Emulate({"fast", "slow"});
  args.insert(args.end(), {"gang", "auto", "image.hex", "--all", "--rollnum", "--cp", "cp", "--chip", "KV5512"});
  const CliRun run = Cli(args);
  EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
  EXPECT_EQ(CodeOnChip("fast"), 0U);
  EXPECT_EQ(CodeOnChip("slow"), 0x1000U) << run.out;
  EXPECT_NE(run.out.find("滚码 00001000 回撤后由本芯片使用。"), std::string::npos) << run.out;
  // The table's line of the fast box names the code it gave back, which its chip does not carry.
  EXPECT_NE(run.out.find(", code 00001000 given back"), std::string::npos) << run.out;
  // Only one code left the file, and the journal holds it on the slow box's chip, nothing skipped.
  const std::string file2 = TempDir::ReadFile(root.Path() / "cp" / "SiteInfo" / "CP_Config_File2.txt");
  EXPECT_NE(file2.find("Next rollnum: 0x00001001\r\n"), std::string::npos) << file2;
  const CliRun check = Cli({"journal", "check", "--cp", "cp"});
  EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
}

TEST_F(GangCliTest, BoxChoiceAndUsage) {
  for (const char* name : {"a", "b"}) root.WriteFile(std::string(name) + "/emulator.ini", "");
  const auto gang = [this](std::vector<std::string> tail) {
    std::vector<std::string> args = Emulate({"a", "b"});
    args.insert(args.end(), {"gang", "auto", "image.hex"});
    args.insert(args.end(), tail.begin(), tail.end());
    return Cli(args);
  };
  EXPECT_EQ(gang({}).exitCode, 2);                             // several boxes, none named
  EXPECT_EQ(gang({"--boxes", "EMU-a,EMU-z"}).exitCode, 1);     // one not connected
  EXPECT_EQ(gang({"--boxes", "EMU-a", "--all"}).exitCode, 2);  // both
  EXPECT_EQ(gang({"--all", "--rollnum"}).exitCode, 2);         // --rollnum without --cp
  // Model names in any case, "None" included, as the other commands take them.
  const CliRun none = gang({"--boxes", "EMU-a", "--chip", "none"});
  EXPECT_EQ(none.err.find("--chip takes"), std::string::npos) << none.err;
  EXPECT_NE(none.exitCode, 2) << none.err;
  EXPECT_EQ(CodeOnChip("a"), 0U);
}

}  // namespace
}  // namespace quillon
