// Stations whose network fails in the ways a real line sees: a connection that goes silent between a reservation
// and its COMMIT, an answer to a COMMIT that never comes back. The fault relay (support/tcp_fault_proxy) stands
// between the station and the test server's TCP port. The sessions take short limits through their connection
// string ("options"), as an administrator may; the defaults are longer and the same code runs with them.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "codedb/code_store.h"
#include "codedb/code_store_fixture.h"
#include "support/cli_runner.h"
#include "support/station_files.h"
#include "support/tcp_fault_proxy.h"
#include "support/temp_dir.h"

namespace quillon {
namespace {

using namespace std::chrono_literals;
using testing::CliRun;
using testing::TempDir;
namespace fs = std::filesystem;

// Locks are waited for 1 s, a statement runs for 2 s at most (so a client gives up an answer after 3 s), the server
// ends a transaction left idle for 20 s, and a connection attempt lasts 2 s at most.
constexpr const char* kShortLimits =
    "connect_timeout=2&options=-c%20lock_timeout%3D1s%20-c%20statement_timeout%3D2s"
    "%20-c%20idle_in_transaction_session_timeout%3D20s";

// The image every chip gets; a chip that holds none of it was never written.
constexpr const char* kImageHex = ":100000005175696C6C6F6E2064656D6F20312E3098\r\n:00000001FF\r\n";
constexpr const char* kImageText = "Quillon demo 1.0";

class NetworkFaultTest : public testing::CodeStoreFixture {
 protected:
  void SetUp() override {
    CodeStoreFixture::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(server->HasTcp()) << "ctest's cluster listens on no TCP port";
    const std::string url = database->TcpUrl();
    const std::size_t host = url.find("@127.0.0.1:");
    ASSERT_NE(host, std::string::npos) << url;
    const std::size_t portStart = host + std::string("@127.0.0.1:").size();
    const std::size_t portEnd = url.find('/', portStart);
    const auto serverPort = static_cast<std::uint16_t>(std::stoi(url.substr(portStart, portEnd - portStart)));
    urlHead_ = url.substr(0, portStart);
    urlTail_ = url.substr(portEnd);
    proxy = std::make_unique<testing::TcpFaultProxy>("127.0.0.1", serverPort);
    ASSERT_TRUE(proxy->Ready()) << proxy->Error();
  }

  // The database through the relay, with the short limits.
  std::string ProxiedUrl() const { return urlHead_ + std::to_string(proxy->Port()) + urlTail_ + "?" + kShortLimits; }

  std::string State(long long reservation) const {
    return database->Query("SELECT state FROM code_reservation WHERE id = " + std::to_string(reservation));
  }

  std::unique_ptr<testing::TcpFaultProxy> proxy;

 private:
  std::string urlHead_;
  std::string urlTail_;
};

bool WaitFor(const std::function<bool()>& condition, std::chrono::seconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!condition() && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(20ms);
  return condition();
}

// A station on disk: a CP directory (for the sync codes) and one emulated box with a new blank chip.
struct CliStation {
  CliStation(const TempDir& folder, const std::string& stationName) : root(folder), name(stationName) {
    testing::WriteStationCpDirectory(root, "cp-" + name);
    root.WriteFile("box-" + name + "/emulator.ini", "report_delay_us = 200\n");
    root.WriteFile("image.hex", kImageHex);
    testing::InsertBlankChip(Box());
  }
  fs::path Box() const { return root.Path() / ("box-" + name); }
  std::vector<std::string> Args(const std::string& url) const {
    return {"--emulate", Box().string(), "auto",       "image.hex", "--chip", "KV5512",
            "--rollnum", "--cp",         "cp-" + name, "--db",      url};
  }
  // The same chip through a gang of this one box.
  std::vector<std::string> GangArgs(const std::string& url) const {
    return {"--emulate", Box().string(), "gang", "auto",       "image.hex", "--all", "--chip",
            "KV5512",    "--rollnum",    "--cp", "cp-" + name, "--db",      url};
  }
  testing::CliRunOptions Options() const {
    return testing::CliRunOptions{
        root.Path(), root.Path() / ("home-" + name), std::nullopt, {"QUILLON_STATION=" + name}};
  }
  bool ChipWritten() const { return TempDir::ReadFile(Box() / "memory.bin").find(kImageText) != std::string::npos; }

  const TempDir& root;
  std::string name;
};

// The program's end, or its kill when it runs past `limit` (a station that hangs fails the test instead of
// holding the suite up); `hung` says which.
CliRun EndOf(testing::CliProcess& process, std::chrono::seconds limit, bool& hung) {
  hung = !WaitFor([&] { return !process.Running(); }, limit);
  if (hung) process.Kill();
  return process.Wait();
}

TEST_F(NetworkFaultTest, AStationFrozenInsideItsReservationHoldsNoOneUpAndGivesUpByItself) {
  Initialise();
  TempDir root;
  const CliStation frozen(root, "frozen");
  const CliStation other(root, "other");

  // The frozen station's reservation reaches the server, which locks the range for it; then its link goes silent
  // both ways before the answer (and so before the COMMIT).
  proxy->FreezeAfter("quillon_reserve");
  testing::CliProcess frozenRun(frozen.Args(ProxiedUrl()), frozen.Options());
  ASSERT_TRUE(frozenRun.Started());
  ASSERT_TRUE(WaitFor([&] { return proxy->Fired(); }, 60s)) << "the frozen station never asked for a code";

  // The other station runs with this program's own limits: it waits 5 s for the range, while the server keeps the
  // frozen station's transaction for 20 s.
  testing::CliProcess otherRun(other.Args(database->TcpUrl()), other.Options());
  ASSERT_TRUE(otherRun.Started());
  bool otherHung = false;
  const CliRun otherEnd = EndOf(otherRun, 60s, otherHung);
  EXPECT_FALSE(otherHung) << "the other station waited for the frozen one's lock";
  EXPECT_EQ(otherEnd.exitCode, 1) << otherEnd.out << otherEnd.err;
  EXPECT_NE((otherEnd.out + otherEnd.err).find("another station holds the code range"), std::string::npos)
      << otherEnd.out << otherEnd.err;
  EXPECT_NE((otherEnd.out + otherEnd.err).find("lock timeout"), std::string::npos) << otherEnd.out << otherEnd.err;
  EXPECT_FALSE(other.ChipWritten());

  bool frozenHung = false;
  const CliRun frozenEnd = EndOf(frozenRun, 60s, frozenHung);
  EXPECT_FALSE(frozenHung) << "the frozen station waited for its answer for ever";
  EXPECT_EQ(frozenEnd.exitCode, 1) << frozenEnd.out << frozenEnd.err;
  // Said in a few words, the server named once.
  EXPECT_NE((frozenEnd.out + frozenEnd.err).find("未能预留滚码，不写入滚码：无应答（3 s）"), std::string::npos)
      << frozenEnd.out << frozenEnd.err;
  EXPECT_FALSE(frozen.ChipWritten());

  // The server ends the frozen station's transaction by itself (its idle limit): the range is free again and the
  // code it had locked was never taken, so the next reservation gets it.
  const auto after = Station();
  DbResult<CodeReservation> next = DbResult<CodeReservation>::Fail("not tried");
  EXPECT_TRUE(WaitFor(
      [&] {
        if (!next.Ok()) next = after->Reserve(testing::Holder("after"));
        return next.Ok();
      },
      60s))
      << next.reason;
  if (next.Ok()) {
    EXPECT_EQ(next.value->code, testing::kTestRange.min);
  }
}

TEST_F(NetworkFaultTest, AnOutcomeWhoseCommitAnswerWasLostIsSettledWhenSentAgain) {
  Initialise();
  using Outcome = DbResult<DbDone> (PgCodeStore::*)(std::int64_t, const ChipResult&);
  struct Case {
    const char* what;
    Outcome send;
    const char* state;
  };
  const Case cases[] = {
      {"passed", &PgCodeStore::MarkPassed, "passed"},
      {"failed", &PgCodeStore::MarkFailed, "failed"},
      {"given back", &PgCodeStore::GiveBack, "given back"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PgCodeStore station{DbConnection(ProxiedUrl())};
    const auto reserved = station.Reserve(testing::Holder("line-1"));
    ASSERT_TRUE(reserved.Ok()) << reserved.reason;

    proxy->DropAnswersAfter("COMMIT");
    const auto lost = (station.*c.send)(reserved.value->id, ChipResult{});
    ASSERT_TRUE(proxy->Fired());
    EXPECT_FALSE(lost.Ok()) << "the answer was swallowed, yet the station heard one";
    EXPECT_NE(lost.reason.find("did not answer"), std::string::npos) << lost.reason;
    ASSERT_EQ(State(reserved.value->id), c.state) << "the COMMIT did not go through";

    const auto again = (station.*c.send)(reserved.value->id, ChipResult{});
    EXPECT_TRUE(again.Ok()) << again.reason;
    EXPECT_EQ(State(reserved.value->id), c.state);
    proxy->Pass();
  }
}

TEST_F(NetworkFaultTest, AOneShotRunSendsItsOutcomeBeforeItEndsOrFailsSayingItIsNotRecorded) {
  // The outcome's UPDATE reaches the server; then either its answer is lost (the next connection works again) or
  // the link freezes and no later try gets through.
  struct Case {
    const char* station;
    bool gang;
    bool freeze;
    int exitCode;
    const char* state;
    const char* said;  // on standard error; "" for nothing about the outcome
  };
  const Case cases[] = {
      {"answer-lost", false, false, 0, "passed", ""},
      {"link-frozen", false, true, 1, "reserved", "quillon-cli: auto: the outcome (passed)"},
      {"gang-link-frozen", true, true, 1, "reserved", "quillon-cli: gang: the outcome (passed)"},
  };
  Initialise();
  TempDir root;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.station);
    const CliStation station(root, c.station);
    // The outcome's statement; the station's start marks its old codes with another one.
    const std::string marker = "SET state = $2";
    if (c.freeze) {
      proxy->FreezeAfter(marker);
    } else {
      proxy->DropAnswersAfter(marker);
    }
    testing::CliProcess run(c.gang ? station.GangArgs(ProxiedUrl()) : station.Args(ProxiedUrl()), station.Options());
    ASSERT_TRUE(run.Started());
    bool hung = false;
    const CliRun end = EndOf(run, 120s, hung);
    ASSERT_FALSE(hung);
    EXPECT_TRUE(proxy->Fired());
    EXPECT_EQ(end.exitCode, c.exitCode) << end.out << end.err;
    const std::uint32_t code = testing::CodeOnChip(station.Box());
    EXPECT_NE(code, 0U) << "the chip was not burnt with a code";
    EXPECT_EQ(database->Query("SELECT state FROM code_reservation WHERE code = " + std::to_string(code)), c.state);
    if (*c.said != '\0') {
      EXPECT_NE(end.err.find(c.said), std::string::npos) << end.err;
      EXPECT_NE(end.err.find(StrFormat("of the chip with rolling code %08X is not recorded", code)), std::string::npos)
          << end.err;
      EXPECT_NE(end.err.find("the chip itself may be good"), std::string::npos) << end.err;
    } else {
      EXPECT_EQ(end.err.find("not recorded"), std::string::npos) << end.err;
    }
  }
}

}  // namespace
}  // namespace quillon
