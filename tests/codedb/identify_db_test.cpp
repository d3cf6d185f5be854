// quillon-cli identify --db: a chip a station burnt with its codes from the code database is traced from the
// database's journal, read at the record address of the database's range (not the CP files'); a chip carrying a
// code the database never handed out is not traced.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "codedb/code_store_fixture.h"
#include "support/cli_runner.h"
#include "support/station_files.h"
#include "support/temp_dir.h"
#include "support/text_in_order.h"

namespace quillon {
namespace {

// Codes from 2000 on, their record at 1F00, where the station's CP files would put it at 1FF0.
constexpr CodeRange kIdentifyRange{0x2000, 0x20FF, 0x2000, 0x1F00};

class IdentifyDbTest : public testing::CodeStoreFixture {
 protected:
  testing::TempDir root;

  void SetUp() override {
    CodeStoreFixture::SetUp();
    if (HasFatalFailure()) return;
    Initialise(kIdentifyRange);
    testing::WriteStationCpDirectory(root, "cp");
    root.WriteFile("image.hex", ":100000005175696C6C6F6E2064656D6F20312E3098\r\n:00000001FF\r\n");
  }
  testing::CliRun Run(const std::vector<std::string>& args) const {
    return testing::RunCli(
        args, testing::CliRunOptions{root.Path(), root.Path() / "home", std::nullopt, {"QUILLON_STATION=line-7"}});
  }
  // A box whose chip holds only `record` (16 bytes) at `address`, the rest blank.
  void ChipWithRecord(const std::string& box, std::uint32_t address, const std::string& record) const {
    std::string memory(32768, '\0');
    memory.replace(address, record.size(), record);
    root.WriteFile(box + "/emulator.ini", "model = KV5512\n");
    root.WriteFile(box + "/memory.bin", memory);
  }
};

TEST_F(IdentifyDbTest, AChipBurntFromTheDatabaseIsTracedFromItsJournal) {
  root.WriteFile("box/emulator.ini", "model = KV5512\n");
  const testing::CliRun burn = Run({"auto", "image.hex", "--emulate", (root.Path() / "box").string(), "--chip",
                                    "KV5512", "--rollnum", "--cp", "cp", "--db", database->Url()});
  ASSERT_EQ(burn.exitCode, 0) << burn.out << burn.err;
  // The chip comes back and is looked at in another box, by someone without the station's CP directory.
  std::filesystem::create_directories(root.Path() / "returns");
  std::filesystem::copy_file(root.Path() / "box" / "memory.bin", root.Path() / "returns" / "memory.bin");

  const testing::CliRun run =
      Run({"identify", "--emulate", (root.Path() / "returns").string(), "--db", database->Url()});
  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  const std::vector<std::string> expected{
      "滚码记录（地址 1F00）：滚码=0x00002000",
      "chip record at 1F00: rolling code 00002000, sync4 ",
      "journal: database " + database->UrlWithoutPassword() + ": ",
      "history of rolling code 00002000: 1 operations\n",
      "  auto  operation ",
      "  station line-7, box emulator:" + (root.Path() / "box").string() + "\n",
      "  steps: reserve=ok; record=ok; verify=ok; record-verify=ok\n  verdict: passed\n",
      "result: traced\n",
  };
  ASSERT_TRUE(testing::HoldsInOrder(run.out, expected));
  EXPECT_EQ(run.out.find(server->Password()), std::string::npos);
  EXPECT_EQ(run.err.find(server->Password()), std::string::npos);
}

TEST_F(IdentifyDbTest, ACodeTheDatabaseNeverHandedOutIsNotTraced) {
  // 20FF lies in the range but no station reserved it: a forged or foreign chip.
  ChipWithRecord("foreign", 0x1F00,
                 std::string("\xFF\x20\x00\x00\x44\x33\x22\x11\x77\x66\x55\x00\x00\x00\x00\x00", 16));
  const testing::CliRun run =
      Run({"identify", "--emulate", (root.Path() / "foreign").string(), "--db", database->Url()});
  EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
  EXPECT_NE(run.out.find("chip record at 1F00: rolling code 000020FF, sync4 11223344, sync3 556677\n"),
            std::string::npos)
      << run.out;
  EXPECT_NE(
      run.out.find("history of rolling code 000020FF: 0 operations\nresult: no journal record matches this chip\n"),
      std::string::npos)
      << run.out;

  // A database that cannot be reached: nothing is read from the chip, and the run fails.
  const testing::CliRun unreachable = Run({"identify", "--emulate", (root.Path() / "foreign").string(), "--db",
                                           "postgresql://quillon@/nothing?host=/nonexistent&connect_timeout=2"});
  EXPECT_EQ(unreachable.exitCode, 1) << unreachable.out << unreachable.err;
  EXPECT_EQ(unreachable.out.find("滚码记录（地址"), std::string::npos) << unreachable.out;
}

}  // namespace
}  // namespace quillon
