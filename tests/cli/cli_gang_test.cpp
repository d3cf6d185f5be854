// quillon-cli gang auto: three emulated boxes burn at once from one CP directory; one chip has a record cell that
// never programs, one box stops answering in the middle. Each fails its own chip only, the good chip gets the first
// code, the given-back code is journaled as skipped, and journal check agrees.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "production/journal_file.h"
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
  std::string TableLine(const std::string& out, const std::string& box) const {
    const std::size_t at = out.find("\n" + box + "  ");
    return at == std::string::npos ? std::string() : out.substr(at + 1, out.find('\n', at + 1) - at - 1);
  }

  TempDir root;
};

TEST_F(GangCliTest, FaultyChipAndSilentBoxFailOnlyTheirOwnChips) {
  root.WriteFile("good/emulator.ini", "serial_number = GOOD\nreport_delay_us = 1000\n");
  root.WriteFile("stuck/emulator.ini", "serial_number = STUCK\nreport_delay_us = 1000\nstuck_bits = 0x1FF4:0xFF\n");
  // Answers the chip type, the chip id and the three self tests, then falls silent in the burn.
  root.WriteFile("silent/emulator.ini",
                 "serial_number = SILENT\nreport_delay_us = 1000\nsilent_after = 6\nsilent_timeout_ms = 20\n");
  std::vector<std::string> args = Emulate({"good", "stuck", "silent"});
  args.insert(args.end(), {"gang", "auto", "image.hex", "--all", "--rollnum", "--cp", "cp", "--chip", "KV5512"});
  const CliRun run = Cli(args);
  EXPECT_EQ(run.exitCode, 1) << run.out << run.err;

  EXPECT_NE(run.out.find("box     chip id  code      verdict"), std::string::npos) << run.out;
  // The good and the faulty chip reserve 0x1000 and 0x1001 in whichever order their threads get there.
  const std::uint32_t good = CodeOnChip("good");
  ASSERT_TRUE(good == 0x1000U || good == 0x1001U) << std::hex << good;
  const std::uint32_t givenBack = good == 0x1000U ? 0x1001U : 0x1000U;
  char goodLine[64];
  std::snprintf(goodLine, sizeof goodLine, "GOOD    5512     %08X  passed", good);
  EXPECT_TRUE(TableLine(run.out, "GOOD").starts_with(goodLine)) << run.out;
  EXPECT_TRUE(TableLine(run.out, "STUCK").starts_with("STUCK   5512     -         failed at record-verify")) << run.out;
  const std::string silent = TableLine(run.out, "SILENT");
  EXPECT_TRUE(silent.starts_with("SILENT  5512     ")) << run.out;
  EXPECT_NE(silent.find("failed at "), std::string::npos) << run.out;
  EXPECT_EQ(silent.find("passed"), std::string::npos) << run.out;
  // Every log line carries its box.
  for (std::size_t from = 0, end; (end = run.out.find('\n', from)) != std::string::npos && from < run.out.find("\nbox");
       from = end + 1) {
    const std::string line = run.out.substr(from, end - from);
    EXPECT_TRUE(line.starts_with("[GOOD] ") || line.starts_with("[STUCK] ") || line.starts_with("[SILENT] ")) << line;
  }
  EXPECT_NE(run.out.find("[STUCK] "), std::string::npos);
  EXPECT_NE(run.out.find("滚码自增回撤。"), std::string::npos);

  // The given-back code went nowhere else; the file is beyond every code reserved.
  EXPECT_NE(CodeOnChip("silent"), givenBack);
  const std::string file2 = TempDir::ReadFile(root.Path() / "cp" / "SiteInfo" / "CP_Config_File2.txt");
  EXPECT_NE(file2.find("Next rollnum: 0x00001002\r\n"), std::string::npos) << file2;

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
  EXPECT_EQ(programmers.size(), 3U);
  const CliRun check = Cli({"journal", "check", "--cp", "cp"});
  EXPECT_EQ(check.exitCode, 0) << check.out;
  EXPECT_NE(check.out.find("(skipped): 1\n  0000100"), std::string::npos) << check.out;
}

// The next cycle takes a code given back first, so codes stay dense across boxes.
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
  EXPECT_EQ(CodeOnChip("a"), 0U);
}

}  // namespace
}  // namespace quillon
