// The code store against a real PostgreSQL server: several stations reserving at once get unique codes and leave
// the range dense, a given-back code is taken again first, a station's unfinished codes become interrupted and are
// never handed out again, and the range, the schema and the states refuse what they must.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <thread>
#include <vector>

#include "codedb/code_store_fixture.h"
#include "codedb/ledger_journal.h"
#include "codedb/schema_migrations.h"
#include "production/journal_check.h"

namespace quillon {
namespace {

using testing::Holder;
using testing::kTestRange;

class CodeStoreTest : public testing::CodeStoreFixture {};

std::uint32_t ReserveOk(PgCodeStore& store, const std::string& station, std::int64_t* id = nullptr) {
  const auto reserved = store.Reserve(Holder(station));
  EXPECT_TRUE(reserved.Ok()) << reserved.reason;
  if (!reserved.Ok()) return 0;
  if (id != nullptr) *id = reserved.value->id;
  return reserved.value->code;
}

TEST_F(CodeStoreTest, EightClientsAtOnceGetUniqueCodesAndLeaveTheRangeDense) {
  Initialise();
  constexpr std::size_t kClients = 8;
  constexpr int kChipsEach = 25;
  struct Outcome {
    std::vector<std::uint32_t> passed;
    std::vector<std::string> errors;
  };
  std::vector<Outcome> outcomes(kClients);
  std::vector<std::thread> clients;
  for (std::size_t client = 0; client < kClients; ++client) {
    clients.emplace_back([&, client] {
      auto store = Station();
      const std::string station = "station-" + std::to_string(client);
      for (int chip = 0; chip < kChipsEach; ++chip) {
        const auto reserved = store->Reserve(Holder(station));
        if (!reserved.Ok()) {
          outcomes[client].errors.push_back(reserved.reason);
          continue;
        }
        const ChipResult result{"ABCD", "md5", 0x11223344U, 0x556677U, ""};
        // Every fifth chip fails its verify and gives the code back; every seventh dies at the record.
        DbResult<DbDone> done;
        if (chip % 5 == 4) {
          done = store->GiveBack(reserved.value->id, result);
        } else if (chip % 7 == 6) {
          done = store->MarkFailed(reserved.value->id, ChipResult{"ABCD", "md5", {}, {}, "record"});
        } else {
          done = store->MarkPassed(reserved.value->id, result);
          outcomes[client].passed.push_back(reserved.value->code);
        }
        if (!done.Ok()) outcomes[client].errors.push_back(done.reason);
      }
    });
  }
  for (std::thread& client : clients) client.join();

  std::vector<std::uint32_t> passed;
  for (const Outcome& outcome : outcomes) {
    for (const std::string& error : outcome.errors) ADD_FAILURE() << error;
    passed.insert(passed.end(), outcome.passed.begin(), outcome.passed.end());
  }
  std::sort(passed.begin(), passed.end());
  EXPECT_EQ(std::adjacent_find(passed.begin(), passed.end()), passed.end()) << "a code reached two passed chips";

  const auto ledger = Station()->Ledger();
  ASSERT_TRUE(ledger.Ok()) << ledger.reason;
  // Dense: every code below next is held by exactly one finished reservation, the given-back ones all taken again
  // (the last round's give-backs excepted, which wait in the pool).
  std::map<std::uint32_t, int> live;
  std::size_t waiting = 0;
  for (const ReservationRow& row : ledger.value->rows) {
    EXPECT_NE(row.state, CodeState::Reserved) << row.code;
    if (row.state == CodeState::GivenBack) {
      waiting += row.reissued ? 0 : 1;
    } else {
      ++live[row.code];
    }
  }
  const std::uint64_t issued = ledger.value->range.next - kTestRange.min;
  EXPECT_EQ(live.size() + waiting, issued);
  for (const auto& [code, holders] : live) {
    EXPECT_EQ(holders, 1) << std::hex << code;
    EXPECT_LT(code, ledger.value->range.next);
  }
  const JournalCheck check = CheckJournal(LedgerJournal(ledger.value->rows), LedgerRangeState(ledger.value->range));
  EXPECT_TRUE(check.Ok()) << FormatJournalCheck(check, LedgerRangeState(ledger.value->range));
  EXPECT_EQ(check.passedChips, passed.size());
  EXPECT_EQ(check.unrecorded, 0U);
}

TEST_F(CodeStoreTest, AGivenBackCodeIsTakenAgainFirstLowestFirst) {
  Initialise();
  auto one = Station();
  auto two = Station();
  std::int64_t a = 0;
  std::int64_t b = 0;
  std::int64_t c = 0;
  EXPECT_EQ(ReserveOk(*one, "s1", &a), 0x1000U);
  EXPECT_EQ(ReserveOk(*two, "s2", &b), 0x1001U);
  EXPECT_EQ(ReserveOk(*one, "s1", &c), 0x1002U);
  ASSERT_TRUE(one->GiveBack(c, {}).Ok());
  ASSERT_TRUE(one->GiveBack(a, {}).Ok());
  // The other station takes them, the lowest first, and only then the range goes on.
  EXPECT_EQ(ReserveOk(*two, "s2"), 0x1000U);
  EXPECT_EQ(ReserveOk(*two, "s2"), 0x1002U);
  EXPECT_EQ(ReserveOk(*one, "s1"), 0x1003U);
  ASSERT_TRUE(two->MarkPassed(b, {}).Ok());
  const auto status = one->Status();
  ASSERT_TRUE(status.Ok()) << status.reason;
  EXPECT_EQ(status.value->range.next, 0x1004U);
  EXPECT_EQ(status.value->givenBackWaiting, 0U);
}

TEST_F(CodeStoreTest, OnlyAReservedCodeEndsOnceAndOnlyOnce) {
  Initialise();
  auto store = Station();
  std::int64_t passed = 0;
  std::int64_t interrupted = 0;
  ReserveOk(*store, "s1", &passed);
  ASSERT_TRUE(store->MarkPassed(passed, {}).Ok());
  ReserveOk(*store, "s9", &interrupted);
  ASSERT_TRUE(store->MarkInterrupted("s9").Ok());
  struct Refusal {
    const char* what;
    DbResult<DbDone> (PgCodeStore::*call)(std::int64_t, const ChipResult&);
    std::int64_t id;
    const char* reason;
  };
  const Refusal refusals[] = {
      {"give back a passed chip", &PgCodeStore::GiveBack, passed, "is passed, no longer reserved"},
      {"fail it afterwards", &PgCodeStore::MarkFailed, passed, "is passed, no longer reserved"},
      {"pass an interrupted code", &PgCodeStore::MarkPassed, interrupted, "is interrupted, no longer reserved"},
      {"give back an interrupted code", &PgCodeStore::GiveBack, interrupted, "is interrupted, no longer reserved"},
      {"an unknown reservation", &PgCodeStore::MarkPassed, 999999, "no reservation 999999"},
  };
  for (const Refusal& refusal : refusals) {
    const DbResult<DbDone> result = (store.get()->*refusal.call)(refusal.id, ChipResult{});
    EXPECT_FALSE(result.Ok()) << refusal.what;
    EXPECT_NE(result.reason.find(refusal.reason), std::string::npos) << refusal.what << ": " << result.reason;
  }
  // The same outcome once more is no refusal: it is what a station sends again when the answer to its COMMIT was
  // lost, and the code stays passed.
  EXPECT_TRUE(store->MarkPassed(passed, {}).Ok());
  EXPECT_EQ(database->Query("SELECT state FROM code_reservation WHERE id = " + std::to_string(passed)), "passed");
  // The refusals changed nothing: the next code is still the range's next one.
  EXPECT_EQ(ReserveOk(*store, "s1"), 0x1002U);
}

TEST_F(CodeStoreTest, AStationsUnfinishedCodesBecomeInterruptedAndAreNeverHandedOutAgain) {
  Initialise();
  auto died = Station();
  auto other = Station();
  const std::uint32_t first = ReserveOk(*died, "line-1");
  const std::uint32_t second = ReserveOk(*died, "line-1");
  std::int64_t othersId = 0;
  ReserveOk(*other, "line-2", &othersId);
  died.reset();  // the station stops with both codes reserved

  auto restarted = Station();
  const auto marked = restarted->MarkInterrupted("line-1");
  ASSERT_TRUE(marked.Ok()) << marked.reason;
  ASSERT_EQ(marked.value->size(), 2U);
  EXPECT_EQ((std::set<std::uint32_t>{(*marked.value)[0].code, (*marked.value)[1].code}),
            (std::set<std::uint32_t>{first, second}));
  EXPECT_TRUE(restarted->MarkInterrupted("line-1").value->empty());  // marked once
  // The other station's chip is still in progress and ends normally.
  EXPECT_TRUE(other->MarkPassed(othersId, {}).Ok());

  const auto listed = other->ListInterrupted();
  ASSERT_TRUE(listed.Ok()) << listed.reason;
  ASSERT_EQ(listed.value->size(), 2U);
  EXPECT_EQ((*listed.value)[0].station, "line-1");
  EXPECT_EQ((*listed.value)[0].code, std::min(first, second));
  EXPECT_EQ(ReserveOk(*restarted, "line-1"), 0x1003U);

  const auto ledger = restarted->Ledger();
  ASSERT_TRUE(ledger.Ok());
  const JournalCheck check = CheckJournal(LedgerJournal(ledger.value->rows), LedgerRangeState(ledger.value->range));
  EXPECT_EQ(check.interrupted.size(), 3U);  // the two interrupted and the one reserved right now
}

TEST_F(CodeStoreTest, AUsedUpRangeRefusesUntilACodeComesBack) {
  Initialise(CodeRange{0xFFFFFFFE, 0xFFFFFFFF, 0xFFFFFFFE, 0x10});
  auto store = Station();
  std::int64_t last = 0;
  EXPECT_EQ(ReserveOk(*store, "s1"), 0xFFFFFFFEU);
  EXPECT_EQ(ReserveOk(*store, "s1", &last), 0xFFFFFFFFU);
  const auto refused = store->Reserve(Holder("s1"));
  EXPECT_FALSE(refused.Ok());
  EXPECT_EQ(refused.reason, "the code range [FFFFFFFE, FFFFFFFF] is used up");
  ASSERT_TRUE(store->GiveBack(last, {}).Ok());
  EXPECT_EQ(ReserveOk(*store, "s2"), 0xFFFFFFFFU);
}

TEST_F(CodeStoreTest, InitialisingAgainKeepsTheRangeAndNeverMovesNextDown) {
  auto store = Station();
  const auto before = store->Reserve(Holder("s1"));
  EXPECT_FALSE(before.Ok());
  EXPECT_NE(before.reason.find("holds no code schema"), std::string::npos) << before.reason;

  const auto first = store->Initialise(kTestRange);
  ASSERT_TRUE(first.Ok()) << first.reason;
  EXPECT_TRUE(first.value->created);
  EXPECT_EQ(first.value->fromVersion, 0);
  EXPECT_EQ(first.value->toVersion, CurrentSchemaVersion());
  ReserveOk(*store, "s1");
  ReserveOk(*store, "s1");

  // Twice, and from two stations at once: nothing is applied twice and the codes handed out stay handed out.
  std::vector<DbResult<RangeSetup>> again(2);
  std::thread other([&] { again[1] = Station()->Initialise(kTestRange); });
  again[0] = Station()->Initialise(kTestRange);
  other.join();
  for (const auto& setup : again) {
    ASSERT_TRUE(setup.Ok()) << setup.reason;
    EXPECT_FALSE(setup.value->created);
    EXPECT_EQ(setup.value->fromVersion, CurrentSchemaVersion());
    EXPECT_EQ(setup.value->range.next, 0x1002U);
  }
  EXPECT_EQ(database->Query("SELECT string_agg(version::text, ',' ORDER BY version) FROM schema_version"), "1,2");

  // A CP directory that went on further moves next up; the same range with another record address is refused.
  CodeRange further = kTestRange;
  further.next = 0x1010;
  const auto moved = Station()->Initialise(further);
  ASSERT_TRUE(moved.Ok()) << moved.reason;
  EXPECT_TRUE(moved.value->nextMoved);
  EXPECT_EQ(ReserveOk(*store, "s1"), 0x1010U);
  CodeRange otherAddress = kTestRange;
  otherAddress.recordAddress = 0x0100;
  const auto refused = Station()->Initialise(otherAddress);
  EXPECT_FALSE(refused.Ok());
  EXPECT_NE(refused.reason.find("already holds the range [00001000, 000010FF]"), std::string::npos) << refused.reason;
}

TEST_F(CodeStoreTest, TheDatabaseItselfRefusesASecondHolderOfACode) {
  Initialise();
  auto store = Station();
  ReserveOk(*store, "s1");
  // Whatever a program does, the schema keeps one holder per code.
  const std::string error =
      database->Execute("INSERT INTO code_reservation (code, station, state) VALUES (4096, 'rogue', 'passed')");
  EXPECT_NE(error.find("code_reservation_one_holder"), std::string::npos) << error;
}

}  // namespace
}  // namespace quillon
