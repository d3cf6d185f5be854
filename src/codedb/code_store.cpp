/*
 * Hands out codes from a range kept in PostgreSQL and records the outcome of each reservation.
 * Apart from ClaimStation(), the public calls that reach the database take mutex_ and go through
 * Begin(), which connects, checks the schema, takes the station's name again on a new connection
 * and opens the transaction. The private helpers lock nothing themselves and expect the mutex to
 * be held. A reservation leaves the state 'reserved' through Finish() or MarkInterrupted(). A
 * statement that fails inside a transaction leads to RollBack() and a reason; a failed COMMIT
 * leads to a reason alone.
 */
#include "codedb/code_store.h"

#include "codedb/schema_migrations.h"
#include "platform/printable_text.h"
#include "platform/text_format.h"

namespace quillon {

namespace {

constexpr const char* kRowColumns =
    "id, code, station, box, operation, kind, chip_id, image_md5, sync4, sync3, state, failed_step, reissued,"
    " to_char(reserved_at, 'YYYY-MM-DD HH24:MI:SS'),"
    " coalesce((extract(epoch FROM finished_at - reserved_at) * 1000)::bigint, 0)";

// Expects a row selected with kRowColumns; the indexes 0 to 14 follow that list.
ReservationRow RowOf(const PgResult& result, int row) {
  ReservationRow out;
  out.id = result.Number(row, 0);
  out.code = static_cast<std::uint32_t>(result.Number(row, 1));
  out.station = result.Text(row, 2);
  out.box = result.Text(row, 3);
  out.operation = result.Text(row, 4);
  out.kind = result.Text(row, 5);
  out.chipId = result.Text(row, 6);
  out.imageMd5 = result.Text(row, 7);
  // The sync numbers stay unset when the column is NULL, which keeps "not recorded" apart from a
  // recorded 0.
  if (!result.IsNull(row, 8)) out.sync4 = static_cast<std::uint32_t>(result.Number(row, 8));
  if (!result.IsNull(row, 9)) out.sync3 = static_cast<std::uint32_t>(result.Number(row, 9));
  out.state = CodeStateFromName(result.Text(row, 10)).value_or(CodeState::Reserved);
  out.failedStep = result.Text(row, 11);
  // PostgreSQL writes a boolean in text form as "t" or "f".
  out.reissued = result.Text(row, 12) == "t";
  out.reservedAt = result.Text(row, 13);
  out.durationMs = static_cast<std::uint64_t>(result.Number(row, 14));
  return out;
}

// Turns a number into a statement parameter; no value stays no value, so that the coalesce in
// Finish() keeps what the row already holds.
std::optional<std::string> Optional(const std::optional<std::uint32_t>& value) {
  return value ? std::optional<std::string>(std::to_string(*value)) : std::nullopt;
}

// The server's SQLSTATE for a lock not granted within lock_timeout (lock_not_available).
constexpr const char* kLockNotAvailable = "55P03";

// Under REPEATABLE READ all statements of the transaction see the snapshot taken by its first
// query, so a range and the rows read after it belong together even while other stations reserve.
// Under the default level each statement would see its own moment.
constexpr const char* kBeginSnapshot = "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY";

// The session lock that stands for a station name. The key is 64 bits of the name's MD5, computed by the server so
// that every station derives the same key from the same name whatever its platform; 64 bits because two different
// names that met on one key would refuse each other (hashtext's 32 bits would make that far likelier and are not
// promised to stay the same between server versions). The prefix keeps the keys apart from the schema's lock.
constexpr const char* kLockStationName =
    "SELECT pg_advisory_lock(('x' || substr(md5('quillon station ' || $1), 1, 16))::bit(64)::bigint)";
// How long the claim waits for the name: a station killed a moment ago still holds it until the server has seen
// its connection close, which takes well under this; a live namesake holds it for good.
constexpr const char* kStationLockWait = "SET LOCAL lock_timeout = '3s'";
// Takes 64 bits because a used-up range's next code can lie beyond 32 bits: after FFFFFFFF comes
// 100000000, printed with nine digits, as 08 is only a minimum width.
std::string Hex8(std::uint64_t value) { return StrFormat("%08llX", static_cast<unsigned long long>(value)); }

}  // namespace

// The order matters: the schema can only be read on an open connection, and the name is taken
// last, so a database with the wrong schema is refused before any station lock is requested.
bool PgCodeStore::Ready(std::string& reason) {
  if (!session_.Open(reason)) return false;
  if (!schemaChecked_) {
    const std::optional<int> found = ReadSchemaVersion(session_, reason);
    if (!found) return false;
    const int version = *found;
    if (version != CurrentSchemaVersion()) {
      reason =
          "the code database " + session_.Connection().DisplayName() +
          (version == 0 ? std::string(" holds no code schema") : " is at schema version " + std::to_string(version)) +
          "; this program needs version " + std::to_string(CurrentSchemaVersion()) + " (quillon-cli db init)";
      return false;
    }
    // Set only after a match. A mismatch is therefore looked up again on the next call, and this
    // object can go on once the schema has been brought to the right version. A reconnect does not
    // repeat the check.
    schemaChecked_ = true;
  }
  // A new connection after a lost one holds no station name yet.
  bool heldByAnother = false;
  return HoldStation(reason, heldByAnother);
}

// Compares connection counts to see whether the lock is still held: taken on connection 1, it is
// gone once the session has opened connection 2, and 1 != 2 makes this call take it again. An
// empty name needs no lock and counts as held. Uses a transaction of its own, so it must run
// before the caller's BEGIN.
bool PgCodeStore::HoldStation(std::string& reason, bool& heldByAnother) {
  heldByAnother = false;
  if (station_.empty() || stationHeldOn_ == session_.ConnectionsOpened()) return true;
  // The lock is a session lock: it outlives this transaction, which only bounds the wait.
  if (!session_.Exec("BEGIN", {}, reason)) return false;
  // SET LOCAL ends with the transaction, so the short wait does not replace the session's own
  // lock_timeout for later statements.
  if (!session_.Exec(kStationLockWait, {}, reason) || !session_.Exec(kLockStationName, {station_}, reason)) {
    // Read before RollBack() sends another statement on the same session.
    heldByAnother = session_.LastState() == kLockNotAvailable;
    RollBack();
    if (heldByAnother) {
      reason = "another running station works under the name \"" + PrintableText(station_) +
               "\" on the code database " + session_.Connection().DisplayName() +
               "; give this station a name of its own (QUILLON_STATION=NAME or --station NAME)";
    }
    return false;
  }
  if (!Commit(reason)) return false;
  // Noted only after the COMMIT is confirmed; on any earlier failure the next call tries to take
  // the name again.
  stationHeldOn_ = session_.ConnectionsOpened();
  return true;
}

// Opens the session directly instead of through Ready(), so the schema is not checked here. The
// name stays in station_ even when the claim is refused, which makes each later Begin() ask for it
// again. A live namesake comes back as a value with its reason, other failures through Fail().
DbResult<StationClaim> PgCodeStore::ClaimStation(const std::string& station) {
  std::lock_guard lock(mutex_);
  if (station != station_) {
    station_ = station;
    // Without this reset HoldStation() would take the lock on the former name for one on the new
    // name and return at once.
    stationHeldOn_ = 0;
  }
  std::string reason;
  if (!session_.Open(reason)) return DbResult<StationClaim>::Fail(reason);
  bool heldByAnother = false;
  if (HoldStation(reason, heldByAnother)) return DbResult<StationClaim>{StationClaim::Claimed, {}};
  if (heldByAnother) return DbResult<StationClaim>{StationClaim::HeldByAnother, reason};
  return DbResult<StationClaim>::Fail(reason);
}

// The second try depends on LostConnection(): a wrong schema or a name held by another station on
// a working connection is reported straight away. The retry goes through Ready() again because the
// new connection has to take the name before the transaction opens.
bool PgCodeStore::Begin(std::string& reason, const char* begin) {
  if (Ready(reason) && session_.Exec(begin, {}, reason)) return true;
  // A connection that died while idle (the server restarted between two chips) fails on the first statement: the
  // schema check, the station's name taken again, or BEGIN. None did anything that outlives the connection, so one
  // more try on a new connection is safe.
  return session_.LostConnection() && Ready(reason) && session_.Exec(begin, {}, reason).has_value();
}

// A false result leaves the outcome unknown, since the server may have committed before its answer
// was lost. Callers report the reason and do not roll back.
bool PgCodeStore::Commit(std::string& reason) {
  if (session_.Exec("COMMIT", {}, reason)) return true;
  reason = "the server did not confirm the transaction: " + reason;
  return false;
}

void PgCodeStore::RollBack() {
  // A string of its own, so that the reason the caller is about to return is not overwritten.
  std::string ignored;
  // Already on a failure path whose reason is reported. ROLLBACK fails only with the connection, which the session
  // then drops, and the server rolls the transaction back on its own.
  if (!session_.LostConnection()) static_cast<void>(session_.Exec("ROLLBACK", {}, ignored));
}

// Can be repeated with the same range: the row is written once, and later runs can only move its
// next code up.
DbResult<RangeSetup> PgCodeStore::Initialise(const CodeRange& range) {
  std::lock_guard lock(mutex_);
  // next may be one past max, which stands for a used-up range: with [100, 1FF] in hex, 200 is
  // accepted and 201 refused. The sum is done in 64 bits because FFFFFFFF + 1 would wrap to 0 in
  // 32.
  if (range.min > range.max || range.next < range.min || range.next > std::uint64_t{range.max} + 1) {
    return DbResult<RangeSetup>::Fail("the range [" + Hex8(range.min) + ", " + Hex8(range.max) + "] with next code " +
                                      Hex8(range.next) + " is not a range");
  }
  RangeSetup setup;
  // Has to come before Begin(), whose schema check would refuse a database that is empty or at an
  // older version.
  const MigrationReport migrated = ApplySchemaMigrations(session_);
  if (!migrated.ok) return DbResult<RangeSetup>::Fail(migrated.reason);
  setup.fromVersion = migrated.fromVersion;
  setup.toVersion = migrated.toVersion;
  schemaChecked_ = true;
  std::string reason;
  if (!Begin(reason)) return DbResult<RangeSetup>::Fail(reason);
  // FOR UPDATE locks the row until the transaction ends, so no other transaction can move
  // next_rollnum between this read and the UPDATE below.
  const auto existing = session_.Exec(
      "SELECT rollnum_min, rollnum_max, next_rollnum, record_address FROM code_range WHERE id = 1 FOR UPDATE", {},
      reason);
  if (!existing) {
    RollBack();
    return DbResult<RangeSetup>::Fail(reason);
  }
  setup.range = range;
  if (existing->Rows() == 0) {
    setup.created = true;
    if (!session_.Exec("INSERT INTO code_range (id, rollnum_min, rollnum_max, next_rollnum, record_address)"
                       " VALUES (1, $1, $2, $3, $4)",
                       {std::to_string(range.min), std::to_string(range.max), std::to_string(range.next),
                        std::to_string(range.recordAddress)},
                       reason)) {
      RollBack();
      return DbResult<RangeSetup>::Fail(reason);
    }
  } else {
    const CodeRange held{
        static_cast<std::uint32_t>(existing->Number(0, 0)), static_cast<std::uint32_t>(existing->Number(0, 1)),
        static_cast<std::uint64_t>(existing->Number(0, 2)), static_cast<std::uint16_t>(existing->Number(0, 3))};
    // next is left out of the comparison, as it differs from the first setup as soon as codes have
    // been taken.
    if (held.min != range.min || held.max != range.max || held.recordAddress != range.recordAddress) {
      RollBack();
      return DbResult<RangeSetup>::Fail(
          StrFormat("the database already holds the range [%08X, %08X] with the record at %04X; it is not changed to "
                    "[%08X, %08X] at %04X",
                    held.min, held.max, held.recordAddress, range.min, range.max, range.recordAddress));
    }
    // Lowering next would hand out codes a second time. If the database holds 150 and 120 is
    // given, 150 stays and nextMoved is false; if 180 is given, 180 is written.
    setup.range.next = std::max(held.next, range.next);
    setup.nextMoved = setup.range.next != held.next;
    if (setup.nextMoved && !session_.Exec("UPDATE code_range SET next_rollnum = $1 WHERE id = 1",
                                          {std::to_string(setup.range.next)}, reason)) {
      RollBack();
      return DbResult<RangeSetup>::Fail(reason);
    }
  }
  if (!Commit(reason)) return DbResult<RangeSetup>::Fail(reason);
  return DbResult<RangeSetup>{setup, {}};
}

// The choice of the code is made inside the server function quillon_reserve; this side passes the
// holder and reads back the reservation's id, the code and the record address. The code is
// returned only after a confirmed COMMIT, so a chip is not given one that the database may not
// have recorded.
DbResult<CodeReservation> PgCodeStore::Reserve(const CodeHolder& holder) {
  std::lock_guard lock(mutex_);
  std::string reason;
  if (!Begin(reason)) return DbResult<CodeReservation>::Fail(reason);
  const auto reserved = session_.Exec(
      "SELECT * FROM quillon_reserve($1, $2, $3, $4, $5, $6)",
      {holder.station, holder.box, holder.operation, holder.kind, holder.chipId, holder.imageMd5}, reason);
  // An answer without exactly one row is a failure too, but the statement itself succeeded and
  // left no reason, so one is supplied below.
  if (!reserved || reserved->Rows() != 1) {
    if (!reserved && session_.LastState() == kLockNotAvailable) {
      reason = "another station holds the code range and has not finished its reservation: " + reason;
    }
    RollBack();
    return DbResult<CodeReservation>::Fail(reserved ? "the reservation returned no code" : reason);
  }
  CodeReservation out{reserved->Number(0, 0), static_cast<std::uint32_t>(reserved->Number(0, 1)),
                      static_cast<std::uint16_t>(reserved->Number(0, 2))};
  // A commit whose answer was lost may still have taken the code: it then stays held by this station (never
  // handed to another) until the station's next start-up marks it interrupted.
  if (!Commit(reason)) return DbResult<CodeReservation>::Fail(reason);
  return DbResult<CodeReservation>{out, {}};
}

// Moves a reservation out of 'reserved' at most once: the UPDATE matches only that state, and the
// number of rows it returns tells whether this call made the change.
DbResult<DbDone> PgCodeStore::Finish(std::int64_t reservation, CodeState state, const ChipResult& result) {
  std::lock_guard lock(mutex_);
  std::string reason;
  if (!Begin(reason)) return DbResult<DbDone>::Fail(reason);
  // A code is given back because the verify failed, so that step is recorded whatever
  // result.failedStep says.
  const std::string failedStep = state == CodeState::GivenBack ? std::string("verify") : result.failedStep;
  // Empty texts and absent sync numbers keep what the row already has, so a result that knows less
  // does not erase what was noted at the reservation. failed_step has no such guard and is
  // overwritten.
  const auto updated = session_.Exec(
      "UPDATE code_reservation SET state = $2, failed_step = $3,"
      " chip_id = CASE WHEN $4 = '' THEN chip_id ELSE $4 END,"
      " image_md5 = CASE WHEN $5 = '' THEN image_md5 ELSE $5 END,"
      " sync4 = coalesce($6::bigint, sync4), sync3 = coalesce($7::bigint, sync3), finished_at = clock_timestamp()"
      " WHERE id = $1 AND state = 'reserved' RETURNING id",
      {std::to_string(reservation), std::string(CodeStateName(state)), failedStep, result.chipId, result.imageMd5,
       Optional(result.sync4), Optional(result.sync3)},
      reason);
  if (!updated) {
    RollBack();
    return DbResult<DbDone>::Fail(reason);
  }
  // No row changed: the id is unknown or the reservation has already left 'reserved'. If 'passed'
  // is sent twice, the second UPDATE matches nothing, the SELECT finds 'passed' and the call
  // succeeds; the second result's details are not written. Sending 'failed' after 'passed' is
  // refused.
  if (updated->Rows() == 0) {
    const auto found =
        session_.Exec("SELECT code, state FROM code_reservation WHERE id = $1", {std::to_string(reservation)}, reason);
    // Nothing was changed, so the transaction is closed here once for all the returns below.
    RollBack();
    if (!found) return DbResult<DbDone>::Fail(reason);
    if (found->Rows() == 0) return DbResult<DbDone>::Fail(StrFormat("no reservation %lld", (long long)reservation));
    // Already in the state being sent: an earlier try's COMMIT went through and only its answer was lost. The
    // outcome is recorded; refusing here would keep the station sending it again, and refusing every chip after.
    if (found->Text(0, 1) == CodeStateName(state)) return DbResult<DbDone>{DbDone{}, {}};
    return DbResult<DbDone>::Fail(StrFormat("the code %08llX is %s, no longer reserved",
                                            static_cast<unsigned long long>(found->Number(0, 0)),
                                            found->Text(0, 1).c_str()));
  }
  if (!Commit(reason)) return DbResult<DbDone>::Fail(reason);
  return DbResult<DbDone>{DbDone{}, {}};
}

DbResult<DbDone> PgCodeStore::MarkPassed(std::int64_t reservation, const ChipResult& result) {
  return Finish(reservation, CodeState::Passed, result);
}

DbResult<DbDone> PgCodeStore::MarkFailed(std::int64_t reservation, const ChipResult& result) {
  return Finish(reservation, CodeState::Failed, result);
}

DbResult<DbDone> PgCodeStore::GiveBack(std::int64_t reservation, const ChipResult& result) {
  return Finish(reservation, CodeState::GivenBack, result);
}

// The statement must yield kRowColumns, by SELECT or by RETURNING. It runs under a plain BEGIN
// because MarkInterrupted() writes through it, and the rows are handed over only after the COMMIT
// is confirmed.
DbResult<std::vector<ReservationRow>> PgCodeStore::SelectRows(const std::string& sql, const PgParams& params) {
  std::string reason;
  if (!Begin(reason)) return DbResult<std::vector<ReservationRow>>::Fail(reason);
  const auto result = session_.Exec(sql, params, reason);
  if (!result) {
    RollBack();
    return DbResult<std::vector<ReservationRow>>::Fail(reason);
  }
  std::vector<ReservationRow> rows;
  for (int row = 0; row < result->Rows(); ++row) rows.push_back(RowOf(*result, row));
  if (!Commit(reason)) return DbResult<std::vector<ReservationRow>>::Fail(reason);
  return DbResult<std::vector<ReservationRow>>{std::move(rows), {}};
}

// RETURNING gives the rows as they are after the update, so they already show 'interrupted' and a
// duration up to this moment. With nothing left over the list is empty, which is a success.
DbResult<std::vector<ReservationRow>> PgCodeStore::MarkInterrupted(const std::string& station) {
  std::lock_guard lock(mutex_);
  return SelectRows(std::string("UPDATE code_reservation SET state = 'interrupted', finished_at = clock_timestamp()"
                                " WHERE station = $1 AND state = 'reserved' RETURNING ") +
                        kRowColumns,
                    {station});
}

DbResult<std::vector<ReservationRow>> PgCodeStore::ListInterrupted() {
  std::lock_guard lock(mutex_);
  return SelectRows(
      std::string("SELECT ") + kRowColumns + " FROM code_reservation WHERE state = 'interrupted' ORDER BY code", {});
}

// Neither begins nor rolls back: on failure the caller has to end the transaction. A missing range
// row is an error with its own hint, not an empty range.
DbResult<CodeRange> PgCodeStore::ReadRange() {
  std::string reason;
  const auto range = session_.Exec(
      "SELECT rollnum_min, rollnum_max, next_rollnum, record_address FROM code_range WHERE id = 1", {}, reason);
  if (!range) return DbResult<CodeRange>::Fail(reason);
  if (range->Rows() == 0) {
    return DbResult<CodeRange>::Fail("the database holds no code range (quillon-cli db init sets one up)");
  }
  return DbResult<CodeRange>{
      CodeRange{static_cast<std::uint32_t>(range->Number(0, 0)), static_cast<std::uint32_t>(range->Number(0, 1)),
                static_cast<std::uint64_t>(range->Number(0, 2)), static_cast<std::uint16_t>(range->Number(0, 3))},
      {}};
}

DbResult<CodeLedger> PgCodeStore::Ledger() {
  std::lock_guard lock(mutex_);
  std::string reason;
  if (!Begin(reason, kBeginSnapshot)) return DbResult<CodeLedger>::Fail(reason);
  CodeLedger ledger;
  const DbResult<CodeRange> range = ReadRange();
  // Skipped when the range could not be read, so the one check below covers both failures and
  // picks the reason of the one that happened.
  const auto rows =
      range.Ok()
          ? session_.Exec(std::string("SELECT ") + kRowColumns + " FROM code_reservation ORDER BY id", {}, reason)
          : std::nullopt;
  if (!rows) {
    RollBack();
    return DbResult<CodeLedger>::Fail(range.Ok() ? reason : range.reason);
  }
  ledger.range = *range.value;
  for (int row = 0; row < rows->Rows(); ++row) ledger.rows.push_back(RowOf(*rows, row));
  if (!Commit(reason)) return DbResult<CodeLedger>::Fail(reason);
  return DbResult<CodeLedger>{std::move(ledger), {}};
}

DbResult<CodeRange> PgCodeStore::Upcoming() {
  std::lock_guard lock(mutex_);
  std::string reason;
  if (!Begin(reason, kBeginSnapshot)) return DbResult<CodeRange>::Fail(reason);
  DbResult<CodeRange> range = ReadRange();
  const auto waiting = range.Ok() ? session_.Exec(
                                        "SELECT min(code) FROM code_reservation"
                                        " WHERE state = 'given back' AND NOT reissued",
                                        {}, reason)
                                  : std::nullopt;
  if (!waiting) {
    RollBack();
    return DbResult<CodeRange>::Fail(range.Ok() ? reason : range.reason);
  }
  // min() over no rows still returns one row, holding NULL, and then the range's own next stands.
  // With next at 150 and the codes 120 and 130 waiting, 120 is returned; a used-up range can thus
  // still have a code to offer.
  if (!waiting->IsNull(0, 0)) range.value->next = static_cast<std::uint64_t>(waiting->Number(0, 0));
  if (!Commit(reason)) return DbResult<CodeRange>::Fail(reason);
  return range;
}

DbResult<CodeStoreStatus> PgCodeStore::Status() {
  std::lock_guard lock(mutex_);
  std::string reason;
  // One snapshot for the three answers.
  if (!Begin(reason, kBeginSnapshot)) return DbResult<CodeStoreStatus>::Fail(reason);
  CodeStoreStatus status;
  // No query is needed: Begin() succeeds only when the database's version equals this one.
  status.schemaVersion = CurrentSchemaVersion();
  const DbResult<CodeRange> range = ReadRange();
  if (!range.Ok()) {
    RollBack();
    return DbResult<CodeStoreStatus>::Fail(range.reason);
  }
  const auto waiting = session_.Exec(
      "SELECT count(*) FROM code_reservation"
      " WHERE state = 'given back' AND NOT reissued",
      {}, reason);
  // Runs only if the count before it succeeded, so reason still belongs to the statement that
  // failed. A station and state without reservations produce no row here.
  const auto counts = waiting ? session_.Exec(
                                    "SELECT station, state, count(*) FROM code_reservation"
                                    " GROUP BY station, state ORDER BY station, state",
                                    {}, reason)
                              : std::nullopt;
  if (!counts) {
    RollBack();
    return DbResult<CodeStoreStatus>::Fail(reason);
  }
  status.range = *range.value;
  status.givenBackWaiting = static_cast<std::uint64_t>(waiting->Number(0, 0));
  for (int row = 0; row < counts->Rows(); ++row) {
    status.counts.push_back({counts->Text(row, 0),
                             CodeStateFromName(counts->Text(row, 1)).value_or(CodeState::Reserved),
                             static_cast<std::uint64_t>(counts->Number(row, 2))});
  }
  if (!Commit(reason)) return DbResult<CodeStoreStatus>::Fail(reason);
  return DbResult<CodeStoreStatus>{std::move(status), {}};
}

}  // namespace quillon
