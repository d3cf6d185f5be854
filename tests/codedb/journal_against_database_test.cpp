// A station's own CSV journal against the code database. A database restored from an older backup hands out codes
// that chips already carry: the station finds each one in its journal and refuses it before anything is written,
// and `journal check` with the database and the stations' journals together names every such clash.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "codedb/code_store_fixture.h"
#include "support/cli_runner.h"
#include "support/station_files.h"
#include "support/temp_dir.h"

namespace quillon {
namespace {

using testing::CliRun;
using testing::TempDir;
namespace fs = std::filesystem;

constexpr CodeRange kRange{0x2000, 0x2FFF, 0x2000, 0x1FF0};

class JournalAgainstDatabaseTest : public testing::CodeStoreFixture {
 protected:
  void SetUp() override {
    testing::CodeStoreFixture::SetUp();
    Initialise(kRange);
    for (const char* station : {"cp-1", "cp-2"}) testing::WriteStationCpDirectory(root, station);
    root.WriteFile("box/emulator.ini", "report_delay_us = 200\n");
    root.WriteFile("image.hex", ":100000005175696C6C6F6E2064656D6F20312E3098\r\n:00000001FF\r\n");
  }
  CliRun Run(const std::vector<std::string>& args) const {
    return testing::RunCli(
        args, testing::CliRunOptions{root.Path(), root.Path() / "home", std::nullopt, {"QUILLON_STATION=restored-1"}});
  }
  // One new chip through the automatic sequence from the CP directory `cp`, codes from the database.
  CliRun Chip(const std::string& cp) const {
    testing::InsertBlankChip(Box());
    return Run({"--emulate", Box().string(), "auto", "image.hex", "--chip", "KV5512", "--rollnum", "--cp", cp, "--db",
                database->Url()});
  }
  // The database as an older backup has it: no reservation yet, the next code at the range's start.
  void RestoreEmptyBackup() const {
    ASSERT_EQ(database->Execute("DELETE FROM code_reservation; UPDATE code_range SET next_rollnum = 8192"), "");
  }
  fs::path Box() const { return root.Path() / "box"; }

  TempDir root;
};

TEST_F(JournalAgainstDatabaseTest, AStationRefusesEveryCodeItsJournalRecordsAfterARestore) {
  for (std::uint32_t chip = 0; chip < 3; ++chip) {
    const CliRun run = Chip("cp-1");
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    ASSERT_EQ(testing::CodeOnChip(Box()), kRange.min + chip);
  }
  RestoreEmptyBackup();
  // Each of the three codes comes back once and is refused with the chip left blank; then the range goes on.
  for (std::uint32_t code = 0x2000; code < 0x2003; ++code) {
    const CliRun refused = Chip("cp-1");
    EXPECT_EQ(refused.exitCode, 1) << refused.out << refused.err;
    EXPECT_NE((refused.out + refused.err).find(StrFormat("预留的滚码 %08X 已记录在本站生产记录", code)),
              std::string::npos)
        << refused.out << refused.err;
    const std::string memory = TempDir::ReadFile(Box() / "memory.bin");
    EXPECT_EQ(memory.find_first_not_of('\0'), std::string::npos) << "chip burnt with " << std::hex << code;
  }
  const CliRun next = Chip("cp-1");
  EXPECT_EQ(next.exitCode, 0) << next.out << next.err;
  EXPECT_EQ(testing::CodeOnChip(Box()), 0x2003U);
  // The refused codes stay used up in the database: none of them goes to another station.
  const auto ledger = Station()->Ledger();
  ASSERT_TRUE(ledger.Ok()) << ledger.reason;
  for (const ReservationRow& row : ledger.value->rows) {
    EXPECT_EQ(row.state, row.code < 0x2003 ? CodeState::Failed : CodeState::Passed) << std::hex << row.code;
  }
  // A station whose journal does not hold a code burns it: its own CP directory knows nothing of the others.
  const CliRun other = Chip("cp-2");
  EXPECT_EQ(other.exitCode, 0) << other.out << other.err;
  EXPECT_EQ(testing::CodeOnChip(Box()), 0x2004U);
}

TEST_F(JournalAgainstDatabaseTest, JournalCheckNamesEveryCodeTheDatabaseAndAStationsJournalBothUsed) {
  for (int chip = 0; chip < 2; ++chip) ASSERT_EQ(Chip("cp-1").exitCode, 0);
  const std::string journal1 = (root.Path() / "cp-1/SiteInfo/production-journal.csv").string();
  const std::string journal2 = (root.Path() / "cp-2/SiteInfo/production-journal.csv").string();
  const std::string dbPlace = "database " + database->UrlWithoutPassword();
  const std::vector<std::string> withCp1 = {"journal", "check", "--db", database->Url(), "--cp", "cp-1"};
  // The station's lines and the database's rows of the same chips agree.
  const CliRun agreeing = Run(withCp1);
  EXPECT_EQ(agreeing.exitCode, 0) << agreeing.out << agreeing.err;
  EXPECT_NE(agreeing.out.find("journal: " + journal1 + ": "), std::string::npos) << agreeing.out;
  EXPECT_NE(agreeing.out.find("codes used in more than one place: 0\ncross-check: ok\n"), std::string::npos)
      << agreeing.out;

  RestoreEmptyBackup();
  // The database's own check finds nothing wrong; only the journal beside it shows what it will hand out again.
  const CliRun restored = Run(withCp1);
  EXPECT_EQ(restored.exitCode, 1) << restored.out << restored.err;
  EXPECT_NE(restored.out.find("result: ok\n"), std::string::npos) << restored.out;
  for (const char* code : {"00002000", "00002001"}) {
    const std::size_t at = restored.out.find(std::string("  ") + code + "\n    " + journal1 + ": ");
    EXPECT_NE(at, std::string::npos) << code << "\n" << restored.out;
    EXPECT_NE(
        restored.out.find(dbPlace + ": not used (next code 00002000, or given back): it will hand this code out", at),
        std::string::npos)
        << restored.out;
  }
  EXPECT_NE(restored.out.find("cross-check: FAILED\n"), std::string::npos) << restored.out;

  // Another station, whose journal does not know the code, receives 2000 again: both journals and the database are
  // named with it.
  ASSERT_EQ(Chip("cp-2").exitCode, 0);
  const CliRun both = Run({"journal", "check", "--db", database->Url(), "--csv", journal2, "--cp", "cp-1"});
  EXPECT_EQ(both.exitCode, 1) << both.out << both.err;
  const std::size_t clash = both.out.find("  00002000\n");
  ASSERT_NE(clash, std::string::npos) << both.out;
  const std::string block = both.out.substr(clash, both.out.find("  00002001\n", clash) - clash);
  for (const std::string& place : {dbPlace + ": ", journal1 + ": ", journal2 + ": "}) {
    EXPECT_NE(block.find("\n    " + place), std::string::npos) << place << "\n" << both.out;
  }
  EXPECT_NE(both.out.find("codes used in more than one place: 2\n"), std::string::npos) << both.out;
  EXPECT_EQ(Run({"journal", "check", "--csv", journal2}).exitCode, 2);  // a CSV journal beside no database
}

}  // namespace
}  // namespace quillon
