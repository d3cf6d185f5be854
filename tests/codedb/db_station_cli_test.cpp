// Stations as the line runs them: separate quillon-cli processes, each with its own CP directory and box, taking
// their codes from one database with --db. One station is killed in the middle of a chip; the server is stopped and
// started again under running stations. No code reaches two chips, the range stays dense apart from the listed
// interrupted codes, and nothing is burnt while the server is down.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "codedb/code_store.h"
#include "codedb/code_store_fixture.h"
#include "support/station_files.h"
#include "codedb/ledger_journal.h"
#include "production/journal_check.h"
#include "support/cli_runner.h"
#include "support/pg_test_server.h"
#include "support/temp_dir.h"

namespace quillon {
namespace {

using namespace std::chrono_literals;
using testing::CliRun;
using testing::TempDir;
namespace fs = std::filesystem;

constexpr CodeRange kRange{0x2000, 0x2FFF, 0x2000, 0x1FF0};

// A line of stations on disk: station N has the CP directory cp-N and the box box-N.
class Line {
 public:
  explicit Line(int stations) : stations_(stations) {
    for (int station = 0; station < stations; ++station) {
      testing::WriteStationCpDirectory(root, "cp-" + std::to_string(station));
      root.WriteFile("box-" + std::to_string(station) + "/emulator.ini", "report_delay_us = 200\n");
    }
    root.WriteFile("image.hex", ":100000005175696C6C6F6E2064656D6F20312E3098\r\n:00000001FF\r\n");
  }
  fs::path Box(int station) const { return root.Path() / ("box-" + std::to_string(station)); }
  std::vector<std::string> Args(int station, const std::string& url) const {
    return {"--emulate", Box(station).string(),           "auto", "image.hex", "--chip", "KV5512", "--rollnum",
            "--cp",      "cp-" + std::to_string(station), "--db", url};
  }
  // A gang of every station's box, each with a new blank chip, burning from station 0's CP directory and `url`.
  std::vector<std::string> GangArgs(const std::string& url) const {
    std::vector<std::string> args;
    for (int box = 0; box < stations_; ++box) {
      testing::InsertBlankChip(Box(box));
      args.insert(args.end(), {"--emulate", Box(box).string()});
    }
    args.insert(args.end(),
                {"gang", "auto", "image.hex", "--all", "--chip", "KV5512", "--rollnum", "--cp", "cp-0", "--db", url});
    return args;
  }
  testing::CliRunOptions Options(int station) const {
    return testing::CliRunOptions{root.Path(),
                                  root.Path() / ("home-" + std::to_string(station)),
                                  std::nullopt,
                                  {"QUILLON_STATION=line-" + std::to_string(station)}};
  }
  // One new chip through the automatic sequence on station N.
  CliRun Chip(int station, const std::string& url) const {
    testing::InsertBlankChip(Box(station));
    return testing::RunCli(Args(station, url), Options(station));
  }

  TempDir root;

 private:
  int stations_;
};

struct LedgerFacts {
  std::size_t passed = 0;
  std::set<std::uint32_t> interrupted;
  std::set<std::string> interruptedStations;
};

// The promises of the ledger: no code on two chips, dense, journal check ok. What it found.
LedgerFacts CheckLedger(PgCodeStore& store) {
  LedgerFacts facts;
  const auto ledger = store.Ledger();
  EXPECT_TRUE(ledger.Ok()) << ledger.reason;
  if (!ledger.Ok()) return facts;
  std::map<std::uint32_t, int> holders;
  std::set<std::uint32_t> recorded;
  for (const ReservationRow& row : ledger.value->rows) {
    recorded.insert(row.code);
    if (row.state == CodeState::GivenBack) continue;
    ++holders[row.code];
    EXPECT_NE(row.state, CodeState::Reserved) << std::hex << row.code;
    if (row.state == CodeState::Passed) ++facts.passed;
    if (row.state == CodeState::Interrupted) {
      facts.interrupted.insert(row.code);
      facts.interruptedStations.insert(row.station);
    }
  }
  for (const auto& [code, count] : holders) EXPECT_EQ(count, 1) << std::hex << code;
  EXPECT_EQ(recorded.size(), ledger.value->range.next - ledger.value->range.min);
  const JournalCheck check = CheckJournal(LedgerJournal(ledger.value->rows), LedgerRangeState(ledger.value->range));
  EXPECT_TRUE(check.Ok());
  EXPECT_EQ(check.unrecorded, 0U);
  return facts;
}

using DbStationCliTest = testing::CodeStoreFixture;

TEST_F(DbStationCliTest, StationProcessesShareOneRangeAndAKilledOneLeavesAnInterruptedCode) {
  constexpr int kStations = 4;
  constexpr int kChips = 3;
  Initialise(kRange);
  Line line(kStations);
  const std::string url = database->Url();
  std::vector<std::vector<CliRun>> runs(static_cast<std::size_t>(kStations));
  std::vector<std::uint32_t> onChips;
  std::mutex chipsLock;
  {
    std::vector<std::jthread> stations;
    for (int station = 0; station < kStations; ++station) {
      stations.emplace_back([&, station] {
        for (int chip = 0; chip < kChips; ++chip) {
          if (station == kStations - 1 && chip == 1) {
            // Killed in the middle of its chip, wherever it is then; the station starts again afterwards.
            testing::InsertBlankChip(line.Box(station));
            testing::CliProcess killed(line.Args(station, url), line.Options(station));
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            killed.Kill();
            killed.Wait();
            continue;
          }
          runs[static_cast<std::size_t>(station)].push_back(line.Chip(station, url));
          const std::lock_guard guard(chipsLock);
          onChips.push_back(testing::CodeOnChip(line.Box(station)));
        }
      });
    }
  }
  for (const auto& station : runs) {
    for (const CliRun& run : station) {
      EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
      EXPECT_EQ(run.out.find(server->Password()), std::string::npos);
      EXPECT_EQ(run.err.find(server->Password()), std::string::npos);
    }
  }
  // Every station's next start marks its own left-over code interrupted; station 3 started once more after the kill.
  const std::set<std::uint32_t> distinct(onChips.begin(), onChips.end());
  EXPECT_EQ(distinct.size(), onChips.size());
  EXPECT_EQ(distinct.count(0U), 0U);
  const auto store = Station();
  const LedgerFacts facts = CheckLedger(*store);
  EXPECT_EQ(facts.passed, onChips.size());
  EXPECT_LE(facts.interrupted.size(), 1U);
  for (const std::string& station : facts.interruptedStations) EXPECT_EQ(station, "line-3");
}

TEST_F(DbStationCliTest, AGangTakesEveryBoxsCodeFromTheDatabase) {
  Initialise(kRange);
  Line line(3);
  // The CP directory's file 2 says 0x1000; the codes must come from the database's range all the same.
  const std::vector<std::string> args = line.GangArgs(database->Url());
  for (std::uint32_t cycle = 0; cycle < 2; ++cycle) {
    for (int box = 0; box < 3; ++box) testing::InsertBlankChip(line.Box(box));
    const CliRun run = testing::RunCli(args, line.Options(0));
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(run.out.find(server->Password()), std::string::npos);
    std::set<std::uint32_t> codes;
    for (int box = 0; box < 3; ++box) codes.insert(testing::CodeOnChip(line.Box(box)));
    const std::uint32_t first = kRange.min + 3U * cycle;  // the range starts at its min
    EXPECT_EQ(codes, (std::set<std::uint32_t>{first, first + 1, first + 2}));
  }
  const auto store = Station();
  EXPECT_EQ(CheckLedger(*store).passed, 6U);
}

// With fewer codes left than boxes, the box the database refuses a code sends nothing: its chip stays blank.
TEST_F(DbStationCliTest, AGangBoxWithoutACodeSendsNothing) {
  Initialise(CodeRange{0x2000, 0x2001, 0x2000, 0x1FF0});
  Line line(3);
  const std::vector<std::string> args = line.GangArgs(database->Url());
  const CliRun run = testing::RunCli(args, line.Options(0));
  EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
  std::set<std::uint32_t> codes;
  for (int box = 0; box < 3; ++box) {
    const std::uint32_t code = testing::CodeOnChip(line.Box(box));
    if (code != 0) {
      codes.insert(code);
      continue;
    }
    const std::string memory = TempDir::ReadFile(line.Box(box) / "memory.bin");
    EXPECT_EQ(memory.find_first_not_of('\0'), std::string::npos) << "box " << box << " burnt without a code";
  }
  EXPECT_EQ(codes, (std::set<std::uint32_t>{0x2000, 0x2001}));
  const auto store = Station();
  EXPECT_EQ(CheckLedger(*store).passed, 2U);
}

TEST(DbStationServerRestartTest, StationsRefuseWhileTheServerIsDownAndGoOnAfter) {
  const auto server = testing::PgTestServer::Own();
  ASSERT_TRUE(server->Ready()) << server->Error();
  testing::PgTestDatabase database(*server);
  ASSERT_TRUE(database.Ready()) << database.Error();
  PgCodeStore store{DbConnection(database.Url())};
  ASSERT_TRUE(store.Initialise(kRange).Ok());
  Line line(2);
  const std::string url = database.Url();
  ASSERT_EQ(line.Chip(0, url).exitCode, 0);

  ASSERT_TRUE(server->StopServer());
  for (int station = 0; station < 2; ++station) {
    const CliRun refused = line.Chip(station, url);
    EXPECT_EQ(refused.exitCode, 1) << refused.out << refused.err;
    const std::string said = refused.out + refused.err;
    EXPECT_NE(said.find("滚码不能预留，不能烧写：数据库 " + database.UrlWithoutPassword()), std::string::npos) << said;
    EXPECT_EQ(said.find(server->Password()), std::string::npos) << said;
    // Nothing of the image went out, and the file was not used instead.
    const std::string memory = TempDir::ReadFile(line.Box(station) / "memory.bin");
    EXPECT_EQ(memory.find_first_not_of('\0'), std::string::npos) << "station " << station << " burnt";
    EXPECT_NE(
        TempDir::ReadFile(line.root.Path() / ("cp-" + std::to_string(station)) / "SiteInfo" / "CP_Config_File2.txt")
            .find("Next rollnum: 0x00001000"),
        std::string::npos);
  }

  ASSERT_TRUE(server->StartServer());
  std::set<std::uint32_t> codes;
  for (int chip = 0; chip < 2; ++chip) {
    for (int station = 0; station < 2; ++station) {
      const CliRun run = line.Chip(station, url);
      EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
      codes.insert(testing::CodeOnChip(line.Box(station)));
    }
  }
  EXPECT_EQ(codes.size(), 4U);
  const LedgerFacts facts = CheckLedger(store);
  EXPECT_EQ(facts.passed, 5U);
  EXPECT_TRUE(facts.interrupted.empty());
}

}  // namespace
}  // namespace quillon
