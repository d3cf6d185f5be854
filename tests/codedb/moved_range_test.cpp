// A CP directory whose range `db init --cp` moved into the code database: a station that still burns from the CP
// files of that directory, or of a copy of it, would hand out the codes the database hands out. It refuses before
// anything is written to the chip, naming the database; with --db the same directory burns as before.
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

// Nothing of an image or a record reached the chip of `box` (a box that was never connected has no chip file).
bool ChipIsBlank(const fs::path& box) {
  std::error_code error;
  if (!fs::exists(box / "memory.bin", error)) return true;
  const std::string memory = TempDir::ReadFile(box / "memory.bin");
  return memory.find_first_not_of('\0') == std::string::npos;
}

class MovedRangeTest : public testing::CodeStoreFixture {
 protected:
  void SetUp() override {
    testing::CodeStoreFixture::SetUp();
    testing::WriteStationCpDirectory(root, "cp");
    root.WriteFile("box/emulator.ini", "report_delay_us = 200\n");
    root.WriteFile("image.hex", ":100000005175696C6C6F6E2064656D6F20312E3098\r\n:00000001FF\r\n");
  }
  CliRun Run(const std::vector<std::string>& args) const {
    return testing::RunCli(
        args, testing::CliRunOptions{root.Path(), root.Path() / "home", std::nullopt, {"QUILLON_STATION=moved-1"}});
  }
  fs::path Box() const { return root.Path() / "box"; }

  TempDir root;
};

TEST_F(MovedRangeTest, DbInitMarksTheDirectoryAndCpFileStationsRefuseItAndItsCopies) {
  const CliRun init = Run({"db", "init", "--cp", "cp", "--db", database->Url()});
  ASSERT_EQ(init.exitCode, 0) << init.out << init.err;
  const std::string mark = TempDir::ReadFile(root.Path() / "cp/SiteInfo/code-database.txt");
  EXPECT_NE(mark.find("Code database: " + database->UrlWithoutPassword() + "\r\n"), std::string::npos) << mark;
  EXPECT_NE(mark.find("Rollnum min: 0x00001000\r\nRollnum max: 0x00001FFF\r\n"), std::string::npos) << mark;
  EXPECT_EQ(mark.find(server->Password()), std::string::npos) << mark;
  for (std::size_t lf = mark.find('\n'); lf != std::string::npos; lf = mark.find('\n', lf + 1)) {
    EXPECT_EQ(mark.at(lf - 1), '\r') << "a line without CR at byte " << lf;
  }
  // A copy of the directory, as another PC of the line gets it.
  fs::copy(root.Path() / "cp", root.Path() / "cp-copy", fs::copy_options::recursive);
  const std::string file2 = TempDir::ReadFile(root.Path() / "cp/SiteInfo/CP_Config_File2.txt");

  struct Case {
    const char* what;
    std::vector<std::string> args;
  };
  const std::string box = Box().string();
  const Case cases[] = {
      {"auto", {"--emulate", box, "auto", "image.hex", "--chip", "KV5512", "--rollnum", "--cp", "cp"}},
      {"burn", {"--emulate", box, "burn", "image.hex", "--chip", "KV5512", "--rollnum", "--cp", "cp"}},
      {"auto from a copy", {"--emulate", box, "auto", "image.hex", "--chip", "KV5512", "--rollnum", "--cp", "cp-copy"}},
      {"gang auto",
       {"--emulate", box, "gang", "auto", "image.hex", "--all", "--chip", "KV5512", "--rollnum", "--cp", "cp"}},
  };
  const std::string named = "已移至数据库 " + database->UrlWithoutPassword();
  for (const Case& c : cases) {
    testing::InsertBlankChip(Box());
    const CliRun run = Run(c.args);
    EXPECT_EQ(run.exitCode, 1) << c.what << "\n" << run.out << run.err;
    EXPECT_NE((run.out + run.err).find(named), std::string::npos) << c.what << "\n" << run.out << run.err;
    EXPECT_EQ((run.out + run.err).find(server->Password()), std::string::npos) << c.what;
    EXPECT_TRUE(ChipIsBlank(Box())) << c.what;
  }
  EXPECT_EQ(TempDir::ReadFile(root.Path() / "cp/SiteInfo/CP_Config_File2.txt"), file2);
  EXPECT_EQ(TempDir::ReadFile(root.Path() / "cp-copy/SiteInfo/CP_Config_File2.txt"), file2);

  // The database hands out the directory's codes, starting at its Next rollnum.
  testing::InsertBlankChip(Box());
  const CliRun withDb = Run(
      {"--emulate", box, "auto", "image.hex", "--chip", "KV5512", "--rollnum", "--cp", "cp", "--db", database->Url()});
  EXPECT_EQ(withDb.exitCode, 0) << withDb.out << withDb.err;
  EXPECT_EQ(testing::CodeOnChip(Box()), 0x1000U);

  // Deleting the mark by hand takes the range back to the CP files, as the mark itself says.
  EXPECT_NE(mark.find("delete this file"), std::string::npos) << mark;
  fs::remove(root.Path() / "cp-copy/SiteInfo/code-database.txt");
  testing::InsertBlankChip(Box());
  const CliRun takenBack = Run(cases[2].args);
  EXPECT_EQ(takenBack.exitCode, 0) << takenBack.out << takenBack.err;
  EXPECT_EQ(testing::CodeOnChip(Box()), 0x1000U);
}

// A copy taken before the move carries no mark and still burns from its CP files: the journal check of the
// database with that copy's journal names every code both hand out.
TEST_F(MovedRangeTest, JournalCheckSeesCodesBurntFromACopyTakenBeforeTheMove) {
  fs::copy(root.Path() / "cp", root.Path() / "cp-old", fs::copy_options::recursive);
  ASSERT_EQ(Run({"db", "init", "--cp", "cp", "--db", database->Url()}).exitCode, 0);
  const std::string box = Box().string();
  testing::InsertBlankChip(Box());
  const CliRun old = Run({"--emulate", box, "auto", "image.hex", "--chip", "KV5512", "--rollnum", "--cp", "cp-old"});
  ASSERT_EQ(old.exitCode, 0) << old.out << old.err;
  ASSERT_EQ(testing::CodeOnChip(Box()), 0x1000U);

  const std::string oldJournal = (root.Path() / "cp-old/SiteInfo/production-journal.csv").string();
  const std::string dbPlace = "database " + database->UrlWithoutPassword();
  const CliRun before = Run({"journal", "check", "--db", database->Url(), "--csv", oldJournal});
  EXPECT_EQ(before.exitCode, 1) << before.out << before.err;
  EXPECT_NE(before.out.find("  00001000\n    " + oldJournal + ": "), std::string::npos) << before.out;
  EXPECT_NE(before.out.find(dbPlace + ": not used (next code 00001000"), std::string::npos) << before.out;

  testing::InsertBlankChip(Box());
  const CliRun moved = Run(
      {"--emulate", box, "auto", "image.hex", "--chip", "KV5512", "--rollnum", "--cp", "cp", "--db", database->Url()});
  ASSERT_EQ(moved.exitCode, 0) << moved.out << moved.err;
  ASSERT_EQ(testing::CodeOnChip(Box()), 0x1000U);
  const CliRun after = Run({"journal", "check", "--db", database->Url(), "--cp", "cp", "--csv", oldJournal});
  EXPECT_EQ(after.exitCode, 1) << after.out << after.err;
  const std::string journal = (root.Path() / "cp/SiteInfo/production-journal.csv").string();
  EXPECT_NE(after.out.find("codes used in more than one place: 1\n  00001000\n"), std::string::npos) << after.out;
  for (const std::string& place : {dbPlace, journal, oldJournal}) {
    EXPECT_NE(after.out.find("\n    " + place + ": "), std::string::npos) << place << "\n" << after.out;
  }
  // The moved directory's own check says where its codes went.
  const CliRun own = Run({"journal", "check", "--cp", "cp"});
  EXPECT_NE(own.out.find("range moved to the code database " + database->UrlWithoutPassword()), std::string::npos)
      << own.out << own.err;
}

}  // namespace
}  // namespace quillon
