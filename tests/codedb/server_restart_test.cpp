// The server stops and starts again while four stations reserve codes: while it is down every reservation is
// refused (nothing handed out), the stations carry on by themselves once it is back, and no code reaches two chips.
// Runs a cluster of its own, so that stopping it disturbs no other test.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <thread>
#include <vector>

#include "codedb/code_store.h"
#include "codedb/ledger_journal.h"
#include "production/journal_check.h"
#include "support/pg_test_server.h"

namespace quillon {
namespace {

using namespace std::chrono_literals;

struct StationRun {
  std::atomic<int> passed{0};
  std::atomic<int> refused{0};
};

// Reserves and passes chips until told to stop; a refused step waits a little and goes on with the next chip.
void RunStation(const std::string& url, const std::string& station, StationRun& run, const std::atomic<bool>& stop) {
  PgCodeStore store{DbConnection(url)};
  while (!stop) {
    const auto reserved = store.Reserve(CodeHolder{station, "box-1", "", "auto", "", ""});
    if (reserved.Ok() && store.MarkPassed(reserved.value->id, ChipResult{}).Ok()) {
      ++run.passed;
      continue;
    }
    ++run.refused;
    std::this_thread::sleep_for(20ms);
  }
}

bool WaitFor(const std::function<bool()>& condition) {
  for (int i = 0; i < 1500 && !condition(); ++i) std::this_thread::sleep_for(20ms);
  return condition();
}

TEST(ServerRestartTest, StationsRefuseWhileTheServerIsDownAndDuplicateNothingAfter) {
  const auto server = testing::PgTestServer::Own();
  ASSERT_TRUE(server->Ready()) << server->Error();
  testing::PgTestDatabase database(*server);
  ASSERT_TRUE(database.Ready()) << database.Error();
  const CodeRange range{0x5000, 0x5FFF, 0x5000, 0x1FF0};
  ASSERT_TRUE(PgCodeStore(DbConnection(database.Url())).Initialise(range).Ok());

  constexpr std::size_t kStations = 4;
  std::vector<StationRun> runs(kStations);
  std::atomic<bool> stop{false};
  std::vector<std::thread> stations;
  for (std::size_t i = 0; i < kStations; ++i) {
    stations.emplace_back(RunStation, database.Url(), "line-" + std::to_string(i), std::ref(runs[i]), std::cref(stop));
  }
  const auto total = [&] {
    int sum = 0;
    for (const StationRun& run : runs) sum += run.passed;
    return sum;
  };
  ASSERT_TRUE(WaitFor([&] { return total() >= 40; }));

  ASSERT_TRUE(server->StopServer());
  PgCodeStore probe{DbConnection(database.Url())};
  const auto whileDown = probe.Reserve(CodeHolder{"probe", "box-1", "", "auto", "", ""});
  EXPECT_FALSE(whileDown.Ok());
  EXPECT_NE(whileDown.reason.find("cannot reach the code database " + database.UrlWithoutPassword()), std::string::npos)
      << whileDown.reason;
  EXPECT_EQ(whileDown.reason.find(server->Password()), std::string::npos) << whileDown.reason;
  const int passedWhileDown = total();
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(total(), passedWhileDown) << "a chip passed while the server was down";

  ASSERT_TRUE(server->StartServer());
  // Every station goes on by itself, on a new connection.
  ASSERT_TRUE(WaitFor([&] {
    for (const StationRun& run : runs) {
      if (run.passed < 20) return false;
    }
    return total() >= passedWhileDown + 40;
  }));
  stop = true;
  for (std::thread& station : stations) station.join();
  for (const StationRun& run : runs) EXPECT_GT(run.refused, 0);

  // A chip whose commit was cut off leaves its code reserved; the station's next start marks it interrupted.
  PgCodeStore after{DbConnection(database.Url())};
  for (std::size_t i = 0; i < kStations; ++i) ASSERT_TRUE(after.MarkInterrupted("line-" + std::to_string(i)).Ok());
  const auto ledger = after.Ledger();
  ASSERT_TRUE(ledger.Ok()) << ledger.reason;
  std::map<std::uint32_t, int> holders;
  int passedRows = 0;
  for (const ReservationRow& row : ledger.value->rows) {
    ++holders[row.code];
    passedRows += row.state == CodeState::Passed ? 1 : 0;
  }
  EXPECT_EQ(passedRows, total());
  EXPECT_EQ(holders.size(), ledger.value->range.next - range.min);  // dense
  for (const auto& [code, count] : holders) EXPECT_EQ(count, 1) << std::hex << code;
  const JournalCheck check = CheckJournal(LedgerJournal(ledger.value->rows), LedgerRangeState(ledger.value->range));
  EXPECT_TRUE(check.Ok());
  EXPECT_EQ(check.unrecorded, 0U);
}

// A restart ends every session and with it the station's hold on its name: the station takes it again on its new
// connection, so a namesake that starts afterwards is still refused.
TEST(ServerRestartTest, AStationTakesItsNameAgainOnItsNewConnection) {
  const auto server = testing::PgTestServer::Own();
  ASSERT_TRUE(server->Ready()) << server->Error();
  testing::PgTestDatabase database(*server);
  ASSERT_TRUE(database.Ready()) << database.Error();
  ASSERT_TRUE(PgCodeStore(DbConnection(database.Url())).Initialise(CodeRange{0x5000, 0x5FFF, 0x5000, 0x1FF0}).Ok());
  PgCodeStore station{DbConnection(database.Url())};
  const auto claimed = station.ClaimStation("line-1");
  ASSERT_TRUE(claimed.Ok()) << claimed.reason;
  ASSERT_EQ(*claimed.value, StationClaim::Claimed);

  ASSERT_TRUE(server->StopServer());
  ASSERT_TRUE(server->StartServer());
  const auto reserved = station.Reserve(CodeHolder{"line-1", "box-1", "", "auto", "", ""});
  ASSERT_TRUE(reserved.Ok()) << reserved.reason;
  ASSERT_TRUE(station.MarkPassed(reserved.value->id, ChipResult{}).Ok());

  PgCodeStore namesake{DbConnection(database.Url())};
  const auto refused = namesake.ClaimStation("line-1");
  ASSERT_TRUE(refused.Ok()) << refused.reason;
  EXPECT_EQ(*refused.value, StationClaim::HeldByAnother);
}

}  // namespace
}  // namespace quillon
