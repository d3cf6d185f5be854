// A Windows station and a Linux station of one line on one range: quillon-cli.exe under wine and the Linux
// quillon-cli, each with its own CP directory and emulated box, take their rolling codes from one database on the
// test cluster, the Windows one over TCP (wine's libpq has no Unix socket). They burn in turn and at once; every chip
// carries a code of its own, none is skipped, and each station's journal says what the database says of its chips.
//
// It needs the Windows build: QUILLON_TEST_WINDOWS_CLI names its quillon-cli.exe (libpq.dll beside it) and
// QUILLON_TEST_WINEPREFIX the wine prefix to run it in. scripts/windows/build-windows.sh runs it so after the
// Windows tests; without them the test is skipped.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "codedb/code_store.h"
#include "codedb/code_store_fixture.h"
#include "codedb/ledger_journal.h"
#include "platform/text_format.h"
#include "production/journal_check.h"
#include "production/journal_file.h"
#include "support/cli_runner.h"
#include "support/station_files.h"
#include "support/temp_dir.h"

namespace quillon {
namespace {

using testing::CliRun;
using testing::TempDir;
namespace fs = std::filesystem;

constexpr CodeRange kRange{0x3000, 0x30FF, 0x3000, 0x1FF0};

// What a program printed, its lines ended by LF alone. Here only what the stations say matters: how the Windows
// program ends its lines on standard output is the business of the tests of its console.
std::string Lines(std::string text) {
  for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at)) text.erase(at, 1);
  return text;
}

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// One station of the line: its CP directory and box below the line's folder, the name the database knows it by,
// and how its quillon-cli is started.
struct LineStation {
  std::string name;    // QUILLON_STATION
  std::string folder;  // cp-NAME and box-NAME, relative to the line's folder (the program's working directory)
  std::string url;     // the database as this station's program reaches it
  testing::CliRunOptions options;

  std::string Cp() const { return "cp-" + folder; }
  std::string Box() const { return "box-" + folder; }
  // Relative paths only: the same words name the same files for both programs, wine mapping the working directory.
  std::vector<std::string> ChipArgs() const {
    return {"--emulate", Box(), "auto", "image.hex", "--chip", "KV5512", "--rollnum", "--cp", Cp(), "--db", url};
  }
};

class WindowsStationTest : public testing::CodeStoreFixture {
 protected:
  void SetUp() override {
    windowsCli_ = Variable("QUILLON_TEST_WINDOWS_CLI");
    winePrefix_ = Variable("QUILLON_TEST_WINEPREFIX");
    if (windowsCli_.empty() || winePrefix_.empty()) {
      GTEST_SKIP() << "QUILLON_TEST_WINDOWS_CLI (the Windows build's quillon-cli.exe) and QUILLON_TEST_WINEPREFIX "
                      "(its wine prefix) are not both set: scripts/windows/build-windows.sh runs this test";
    }
    ASSERT_TRUE(fs::is_regular_file(windowsCli_)) << windowsCli_;
    CodeStoreFixture::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(server->HasTcp()) << "the cluster listens on no TCP port: the Windows station cannot reach it";
    Initialise(kRange);
    if (HasFatalFailure()) return;

    for (const char* folder : {"windows", "linux"}) {
      testing::WriteStationCpDirectory(line_, std::string("cp-") + folder);
      line_.WriteFile(std::string("box-") + folder + "/emulator.ini", "report_delay_us = 200\n");
    }
    line_.WriteFile("image.hex", ":100000005175696C6C6F6E2064656D6F20312E3098\r\n:00000001FF\r\n");

    windows_ = LineStation{"station-windows", "windows", database->TcpUrl(), Options("windows")};
    windows_.options.command = {"/usr/bin/env", "wine", windowsCli_};
    windows_.options.environment.insert(windows_.options.environment.end(),
                                        {"WINEPREFIX=" + winePrefix_, "WINEDEBUG=-all"});
    linux_ = LineStation{"station-linux", "linux", database->Url(), Options("linux")};
  }

  testing::CliRunOptions Options(const std::string& folder) const {
    return testing::CliRunOptions{
        line_.Path(), line_.Path() / ("home-" + folder), std::nullopt, {"QUILLON_STATION=station-" + folder}};
  }

  // One new blank chip through the automatic sequence; the code it carries afterwards.
  std::uint32_t Chip(const LineStation& station) {
    testing::InsertBlankChip(line_.Path() / station.Box());
    const CliRun run = testing::RunCli(station.ChipArgs(), station.options);
    EXPECT_EQ(run.exitCode, 0) << station.name << "\n" << run.out << run.err;
    EXPECT_EQ((run.out + run.err).find(server->Password()), std::string::npos) << station.name;
    return testing::CodeOnChip(line_.Path() / station.Box());
  }

  // The station's passed chips as its own journal has them: code -> operation id.
  std::map<std::uint32_t, std::string> JournalledCodes(const LineStation& station) const {
    const JournalContents journal = ReadJournal(JournalPath(line_.Path() / station.Cp()));
    EXPECT_TRUE(journal.opened) << journal.error;
    EXPECT_TRUE(journal.problems.empty()) << station.name;
    std::map<std::uint32_t, std::string> codes;
    for (const JournalRecord& record : journal.records) {
      if (record.Reserved()) continue;
      EXPECT_TRUE(record.Passed()) << station.name << " " << record.verdict;
      EXPECT_TRUE(record.rollnum.has_value()) << station.name;
      if (!record.rollnum) continue;
      EXPECT_EQ(record.sync4, testing::StationSync4(*record.rollnum));
      EXPECT_TRUE(codes.emplace(*record.rollnum, record.operation).second) << std::hex << *record.rollnum;
    }
    return codes;
  }

  TempDir line_;
  LineStation windows_;
  LineStation linux_;

 private:
  std::string windowsCli_;
  std::string winePrefix_;
};

TEST_F(WindowsStationTest, BothSystemsBurnFromOneRangeOneCodePerChip) {
  // The Windows station sees the range the Linux side set up, naming the server without its password.
  const CliRun status = testing::RunCli({"db", "status", "--db", windows_.url}, windows_.options);
  ASSERT_EQ(status.exitCode, 0) << status.out << status.err;
  const std::string said = Lines(status.out);
  const std::string tcpName = "127.0.0.1:" + database->TcpUrl().substr(database->TcpUrl().rfind(':') + 1);
  EXPECT_NE(said.find("database: postgresql://quillon@" + tcpName + "\n"), std::string::npos) << said;
  EXPECT_NE(said.find("range: [00003000, 000030FF], record address: 1FF0\nnext: 00003000, codes left: 256\n"),
            std::string::npos)
      << said;
  EXPECT_EQ((status.out + status.err).find(server->Password()), std::string::npos);

  // In turn, then both at once.
  std::map<std::string, std::vector<std::uint32_t>> onChips;
  for (int chip = 0; chip < 3; ++chip) {
    onChips[windows_.name].push_back(Chip(windows_));
    onChips[linux_.name].push_back(Chip(linux_));
  }
  for (int round = 0; round < 2; ++round) {
    std::uint32_t windowsCode = 0;
    std::uint32_t linuxCode = 0;
    {
      std::jthread windowsStation([&] { windowsCode = Chip(windows_); });
      std::jthread linuxStation([&] { linuxCode = Chip(linux_); });
    }
    onChips[windows_.name].push_back(windowsCode);
    onChips[linux_.name].push_back(linuxCode);
  }

  // One code per chip and none skipped: nothing failed, so the chips carry the first ten codes of the range.
  std::set<std::uint32_t> codes;
  for (const auto& [station, stationCodes] : onChips) codes.insert(stationCodes.begin(), stationCodes.end());
  std::set<std::uint32_t> expected;
  for (std::uint32_t code = kRange.min; code < kRange.min + 10; ++code) expected.insert(code);
  EXPECT_EQ(codes, expected);

  // The database holds each chip's code under the station that burnt it, passed, and nothing else.
  const auto ledger = Station()->Ledger();
  ASSERT_TRUE(ledger.Ok()) << ledger.reason;
  EXPECT_EQ(ledger.value->range.next, kRange.min + 10);
  std::map<std::uint32_t, const ReservationRow*> rows;
  for (const ReservationRow& row : ledger.value->rows) {
    EXPECT_TRUE(rows.emplace(row.code, &row).second) << "two rows of " << std::hex << row.code;
    EXPECT_EQ(row.state, CodeState::Passed) << std::hex << row.code;
  }
  EXPECT_EQ(rows.size(), 10U);
  const JournalCheck check = CheckJournal(LedgerJournal(ledger.value->rows), LedgerRangeState(ledger.value->range));
  EXPECT_TRUE(check.Ok());

  // Each station's own journal: the same codes, each under the operation the database recorded.
  for (const auto* station : {&windows_, &linux_}) {
    const std::map<std::uint32_t, std::string> journalled = JournalledCodes(*station);
    const std::vector<std::uint32_t>& burnt = onChips[station->name];
    EXPECT_EQ(journalled.size(), burnt.size()) << station->name;
    for (const std::uint32_t code : burnt) {
      const auto journal = journalled.find(code);
      const auto row = rows.find(code);
      ASSERT_NE(journal, journalled.end()) << station->name << " " << std::hex << code;
      ASSERT_NE(row, rows.end()) << station->name << " " << std::hex << code;
      EXPECT_EQ(row->second->station, station->name) << std::hex << code;
      EXPECT_EQ(row->second->operation, journal->second) << std::hex << code;
      EXPECT_EQ(row->second->sync4, testing::StationSync4(code)) << std::hex << code;
    }
  }

  // The Windows station's count of every station's chips, read back from the database.
  const CliRun after = testing::RunCli({"db", "status", "--db", windows_.url}, windows_.options);
  ASSERT_EQ(after.exitCode, 0) << after.out << after.err;
  const std::string counted = Lines(after.out);
  EXPECT_NE(counted.find("next: 0000300A, codes left: 246\n"), std::string::npos) << counted;
  for (const char* name : {"station-linux", "station-windows"}) {
    EXPECT_NE(counted.find(StrFormat("  %s: reserved 0, passed 5, failed 0, interrupted 0, given back 0\n", name)),
              std::string::npos)
        << counted;
  }
}

}  // namespace
}  // namespace quillon
