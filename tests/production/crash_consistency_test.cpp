// Production as it really goes wrong: quillon-cli processes killed at random moments and on purpose at the
// reservation, the record transfer and the verify; a CP directory that is full or cannot be written between and
// during runs; two stations burning from one directory at once; chips made faulty on purpose. Afterwards no code
// may sit on two chips (other than the faulty ones), CP_Config_File2.txt must never be cut, and journal check must
// agree with what the chips hold.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "production/journal_file.h"
#include "support/cli_runner.h"
#include "support/station_files.h"
#include "support/temp_dir.h"

namespace quillon {
namespace {

using testing::CliProcess;
using testing::CliRun;
using testing::CliRunOptions;
using testing::TempDir;
namespace fs = std::filesystem;

constexpr std::uint32_t kRecordAddress = 0x1FF0;
constexpr const char* kFile2Head = testing::kStationFile2Head;

struct Chip {
  std::optional<std::uint32_t> code;  // the record's rolling code, when the chip holds a record
  bool faultyOnPurpose = false;
  int exitCode = -1;
  std::string how;
};

class CrashConsistencyTest : public ::testing::Test {
 protected:
  TempDir root;
  std::vector<Chip> chips;
  int boxes = 0;

  fs::path Cp() const { return root.Path() / "cp"; }
  fs::path File2() const { return Cp() / "SiteInfo" / "CP_Config_File2.txt"; }

  void SetUp() override {
    testing::WriteStationCpDirectory(root, "cp");
    // 52 bytes of firmware: one data report.
    root.WriteFile("image.hex",
                   ":100000005175696C6C6F6E2064656D6F20312E3098\r\n:10001000000102030405060708090A0B0C0D0E0F68\r\n"
                   ":10002000101112131415161718191A1B1C1D1E1F58\r\n:040030002021222346\r\n:00000001FF\r\n");
    const CliRun hashed = Cli({"cp", "hash", "generate", "--entries", "3", "--cp", Cp().string()});
    ASSERT_EQ(hashed.exitCode, 0) << hashed.out << hashed.err;
  }

  CliRun Cli(const std::vector<std::string>& args, std::optional<std::uint64_t> sizeLimit = std::nullopt) {
    return testing::RunCli(args, CliRunOptions{root.Path(), root.Path() / "home", sizeLimit});
  }

  // A new chip in a box of its own; the box takes 3 ms per report, so a run lasts long enough to be stopped.
  fs::path NewBox(bool faulty) {
    const fs::path box = root.Path() / ("box" + std::to_string(++boxes));
    // A record cell that never programs: the verify fails and the code is given back.
    root.WriteFile(box.filename().string() + "/emulator.ini", std::string("model = KV5512\nreport_delay_us = 3000\n") +
                                                                  (faulty ? "stuck_bits = 0x1FF4:0xFF\n" : ""));
    return box;
  }
  std::vector<std::string> AutoArgs(const fs::path& box) const {
    return {"auto", "image.hex", "--emulate", box.string(), "--chip", "KV5512", "--rollnum", "--cp", Cp().string()};
  }

  void Record(const fs::path& box, bool faulty, int exitCode, const std::string& how) {
    Chip chip{std::nullopt, faulty, exitCode, how};
    const std::string memory = TempDir::ReadFile(box / "memory.bin");
    if (memory.size() >= kRecordAddress + 16) {
      const std::string record = memory.substr(kRecordAddress, 16);
      if (record != std::string(16, '\0')) {
        chip.code = static_cast<std::uint32_t>(static_cast<unsigned char>(record[0])) |
                    static_cast<std::uint32_t>(static_cast<unsigned char>(record[1])) << 8 |
                    static_cast<std::uint32_t>(static_cast<unsigned char>(record[2])) << 16 |
                    static_cast<std::uint32_t>(static_cast<unsigned char>(record[3])) << 24;
      }
    }
    chips.push_back(chip);
  }

  // The file is never cut: its eight lines and exactly the two rolling-code lines, with one value.
  void ExpectFile2Whole(const std::string& when) {
    const std::string text = TempDir::ReadFile(File2());
    ASSERT_TRUE(text.starts_with(kFile2Head)) << when << "\n" << text;
    const std::string tail = text.substr(std::string(kFile2Head).size());
    const std::size_t lineEnd = tail.find("\r\n");
    ASSERT_NE(lineEnd, std::string::npos) << when;
    const std::string next = tail.substr(0, lineEnd);
    ASSERT_TRUE(next.starts_with("Next rollnum: 0x") && next.size() == 24) << when << ": " << tail;
    EXPECT_EQ(tail, next + "\r\nPrevious updated rollnum: " + next.substr(14) + "\r\n") << when;
  }

  // A normal run, or one stopped on purpose: `killAfterReservationMs` counts from the moment the file took the
  // code (0: at once); `killAtMs` from the start.
  void RunChip(std::mt19937& random, const std::string& how, std::optional<int> killAtMs,
               std::optional<int> killAfterReservationMs, std::optional<std::uint64_t> sizeLimit = std::nullopt) {
    const bool faulty = random() % 7 == 0;
    const fs::path box = NewBox(faulty);
    const std::string before = TempDir::ReadFile(File2());
    CliProcess process(AutoArgs(box), CliRunOptions{root.Path(), root.Path() / "home", sizeLimit});
    ASSERT_TRUE(process.Started());
    const auto start = std::chrono::steady_clock::now();
    if (killAfterReservationMs) {
      while (process.Running() && TempDir::ReadFile(File2()) == before) {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(*killAfterReservationMs));
      process.Kill();
    } else if (killAtMs) {
      while (process.Running() && std::chrono::steady_clock::now() - start < std::chrono::milliseconds(*killAtMs)) {
        std::this_thread::sleep_for(std::chrono::microseconds(500));
      }
      process.Kill();
    }
    const CliRun run = process.Wait();
    Record(box, faulty, run.exitCode, how);
    ExpectFile2Whole(how);
  }
};

// A gang of three boxes burning from one directory in one process, killed at random moments, with a box unplugged
// in the middle of its chip now and then: no code on two good chips, and every code a chip carries is journaled.
TEST_F(CrashConsistencyTest, GangKilledOrUnpluggedNeverPutsACodeOnTwoChips) {
  std::mt19937 random(1515);
  for (int round = 0; round < 12 && !HasFatalFailure(); ++round) {
    std::vector<std::string> args;
    std::vector<std::pair<fs::path, bool>> boxesOfRound;
    const int unplugged = round % 3 == 0 ? static_cast<int>(random() % 3) : -1;
    for (int i = 0; i < 3; ++i) {
      const bool faulty = random() % 4 == 0;
      const fs::path box = NewBox(faulty);
      if (i == unplugged) {
        // Pulled out somewhere between the chip type and the verify.
        root.WriteFile(
            box.filename().string() + "/emulator.ini",
            TempDir::ReadFile(box / "emulator.ini") + "unplug_after = " + std::to_string(3 + random() % 12) + "\n");
      }
      args.insert(args.end(), {"--emulate", box.string()});
      boxesOfRound.emplace_back(box, faulty);
    }
    args.insert(args.end(),
                {"gang", "auto", "image.hex", "--all", "--chip", "KV5512", "--rollnum", "--cp", Cp().string()});
    CliProcess process(args, CliRunOptions{root.Path(), root.Path() / "home", std::nullopt});
    ASSERT_TRUE(process.Started());
    const bool kill = random() % 2 == 0;
    const auto killAt = std::chrono::milliseconds(random() % 700);
    const auto start = std::chrono::steady_clock::now();
    while (kill && process.Running() && std::chrono::steady_clock::now() - start < killAt) {
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    if (kill) process.Kill();
    const CliRun run = process.Wait();
    const std::string how = "gang round " + std::to_string(round) + (kill ? " killed" : " ran to its end");
    for (const auto& [box, faulty] : boxesOfRound) Record(box, faulty, run.exitCode, how);
    ExpectFile2Whole(how);
  }
  std::map<std::uint32_t, std::string> holder;
  for (const Chip& chip : chips) {
    if (!chip.code || chip.faultyOnPurpose) continue;
    const auto [it, fresh] = holder.emplace(*chip.code, chip.how);
    EXPECT_TRUE(fresh) << std::hex << "code " << *chip.code << " on two chips: " << it->second << " and " << chip.how;
  }
  EXPECT_GT(holder.size(), 5U);
  const JournalContents journal = ReadJournal(JournalPath(Cp()));
  std::set<std::uint32_t> journaled;
  for (const JournalRecord& record : journal.records) {
    if (record.rollnum) journaled.insert(*record.rollnum);
  }
  for (const Chip& chip : chips) {
    if (chip.code) {
      EXPECT_TRUE(journaled.count(*chip.code)) << std::hex << "code " << *chip.code << " not journaled";
    }
  }
  const CliRun check = Cli({"journal", "check", "--cp", Cp().string()});
  EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
}

// Power lost while a station wrote a journal line leaves the line torn (no line end). Every record written after
// it must still be read: each chip that passed is in the journal with its code, and the check proves the lot.
TEST_F(CrashConsistencyTest, APowerCutInTheJournalLosesNoLaterRecord) {
  std::mt19937 random(9);
  std::size_t torn = 0;
  for (int round = 0; round < 8 && !HasFatalFailure(); ++round) {
    const fs::path box = NewBox(false);
    const CliRun run = Cli(AutoArgs(box));
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    Record(box, false, run.exitCode, "round " + std::to_string(round));
    // The next line cut short at a random place, as a power cut leaves it: sometimes inside its line end.
    const std::string journal = TempDir::ReadFile(JournalPath(Cp()));
    const std::size_t lastLineStart = journal.rfind('\n', journal.size() - 2) + 1;
    const std::string line = journal.substr(lastLineStart);
    const std::size_t keep = 1 + random() % (line.size() - 1);
    root.WriteFile("cp/SiteInfo/" + std::string(kJournalFileName), journal + line.substr(0, keep));
    ++torn;
  }
  const JournalContents contents = ReadJournal(JournalPath(Cp()));
  // The line written first after a torn one is the next chip's reservation: it is read like every other.
  std::set<std::uint32_t> passed;
  std::set<std::uint32_t> reserved;
  for (const JournalRecord& record : contents.records) {
    if (record.rollnum && record.Passed()) passed.insert(*record.rollnum);
    if (record.rollnum && record.Reserved()) reserved.insert(*record.rollnum);
  }
  for (const Chip& chip : chips) {
    ASSERT_TRUE(chip.code) << chip.how;
    EXPECT_EQ(passed.count(*chip.code), 1U) << std::hex << "code " << *chip.code << " (" << chip.how << ") lost";
    EXPECT_EQ(reserved.count(*chip.code), 1U)
        << std::hex << "reservation of " << *chip.code << " (" << chip.how << ") lost";
  }
  EXPECT_LE(contents.problems.size(), torn);
  const CliRun check = Cli({"journal", "check", "--cp", Cp().string()});
  EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
  EXPECT_NE(check.out.find("passed chips with a rolling code: " + std::to_string(chips.size()) + "\n"),
            std::string::npos)
      << check.out;
}

TEST_F(CrashConsistencyTest, NoCodeOnTwoChipsWhateverHappens) {
  std::mt19937 random(20261215);
  for (int round = 0; round < 48 && !HasFatalFailure(); ++round) {
    const auto kind = random() % 10;
    if (kind < 3) {
      RunChip(random, "ran to its end", std::nullopt, std::nullopt);
    } else if (kind < 5) {
      RunChip(random, "killed at random", static_cast<int>(random() % 450), std::nullopt);
    } else if (kind == 5) {
      RunChip(random, "killed at the reservation", std::nullopt, 0);
    } else if (kind == 6) {
      RunChip(random, "killed in the record transfer", std::nullopt, 4);
    } else if (kind == 7) {
      RunChip(random, "killed in the verify", std::nullopt, 120 + static_cast<int>(random() % 100));
    } else if (kind == 8) {
      // A full disk during the run: everything beyond this size fails to be written (the journal, the file).
      const std::uintmax_t journal = fs::exists(JournalPath(Cp())) ? fs::file_size(JournalPath(Cp())) : 0;
      const std::uint64_t limits[] = {0, 200, journal + 300};
      RunChip(random, "disk full", std::nullopt, std::nullopt, limits[random() % 3]);
    } else {
      // File 2 cannot be replaced between runs (it links to a name that leaves no room for the temporary file
      // beside it): the chip burnt meanwhile gets no code.
      const fs::path longName = File2().parent_path() / std::string(250, 'x');
      fs::rename(File2(), longName);
      fs::create_symlink(longName, File2());
      RunChip(random, "file 2 unwritable", std::nullopt, std::nullopt);
      EXPECT_FALSE(chips.back().code) << "a code went out that the file could not take";
      fs::remove(File2());
      fs::rename(longName, File2());
    }
  }
  // Two stations at once on one directory: the second waits for the first, and both chips get their own code.
  for (int pair = 0; pair < 3; ++pair) {
    const fs::path first = NewBox(false);
    const fs::path second = NewBox(false);
    CliProcess a(AutoArgs(first), CliRunOptions{root.Path(), root.Path() / "home", std::nullopt});
    CliProcess b(AutoArgs(second), CliRunOptions{root.Path(), root.Path() / "home", std::nullopt});
    const CliRun runA = a.Wait();
    const CliRun runB = b.Wait();
    EXPECT_EQ(runA.exitCode, 0) << runA.out << runA.err;
    EXPECT_EQ(runB.exitCode, 0) << runB.out << runB.err;
    Record(first, false, runA.exitCode, "station A");
    Record(second, false, runB.exitCode, "station B");
    ExpectFile2Whole("two stations");
  }

  // No code on two chips that were not made faulty on purpose.
  std::map<std::uint32_t, std::string> holder;
  std::size_t passed = 0;
  for (const Chip& chip : chips) {
    if (chip.exitCode == 0) {
      ++passed;
      EXPECT_TRUE(chip.code) << "a chip that passed carries no code (" << chip.how << ")";
    }
    if (!chip.code || chip.faultyOnPurpose) continue;
    const auto [it, fresh] = holder.emplace(*chip.code, chip.how);
    EXPECT_TRUE(fresh) << std::hex << "code " << *chip.code << " on two chips: " << it->second << " and " << chip.how;
  }
  EXPECT_GT(passed, 10U);

  // The journal never shows a code reserved twice unless it was given back in between.
  const JournalContents journal = ReadJournal(JournalPath(Cp()));
  std::set<std::uint32_t> taken;
  std::map<std::string, std::size_t> lastFinal;
  for (std::size_t i = 0; i < journal.records.size(); ++i) {
    if (!journal.records[i].Reserved()) lastFinal[journal.records[i].operation] = i;
  }
  for (std::size_t i = 0; i < journal.records.size(); ++i) {
    const JournalRecord& record = journal.records[i];
    if (!record.rollnum) continue;
    if (record.Reserved()) {
      EXPECT_TRUE(taken.insert(*record.rollnum).second) << std::hex << "code " << *record.rollnum << " reserved twice";
    } else if (lastFinal[record.operation] == i && record.StepOk(kStepGiveBack)) {
      taken.erase(*record.rollnum);
    }
  }
  // Every chip that passed is in the journal as passed with its code.
  std::set<std::uint32_t> journaledPasses;
  for (std::size_t i = 0; i < journal.records.size(); ++i) {
    const JournalRecord& record = journal.records[i];
    if (record.rollnum && record.Passed() && lastFinal[record.operation] == i) journaledPasses.insert(*record.rollnum);
  }
  for (const Chip& chip : chips) {
    if (chip.exitCode == 0 && chip.code) {
      EXPECT_EQ(journaledPasses.count(*chip.code), 1U) << chip.how;
    }
  }

  const CliRun check = Cli({"journal", "check", "--cp", Cp().string()});
  EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
  EXPECT_NE(check.out.find("codes on more than one passed chip: 0\n"), std::string::npos) << check.out;
  EXPECT_NE(check.out.find("Next rollnum lies beyond it: yes"), std::string::npos) << check.out;
}

}  // namespace
}  // namespace quillon
