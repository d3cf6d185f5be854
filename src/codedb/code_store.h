#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "codedb/code_store_types.h"
#include "codedb/db_connection.h"
#include "codedb/pg_session.h"

// The rolling codes of a whole line in one PostgreSQL database, so that several stations work from one range.
// Every reservation is one short transaction on the server: the lowest given-back code, or else the range's next
// one, is written down as held by the asking station before the call returns; a unique index makes sure a code is
// held by one reservation at a time. A station that loses the server refuses the chip (nothing may be sent without
// a code) and the next call connects again; it never falls back to its CP files.
//
// One object per station (or per box); calls from several threads take turns on its one connection.
namespace quillon {

struct RangeSetup {
  bool created = false;    // the range was written now (false: the database had the same range already)
  bool nextMoved = false;  // an existing range's next code was moved up to the one given
  int fromVersion = 0;     // the schema version found
  int toVersion = 0;       // and the one now
  CodeRange range;         // as the database now holds it
};

// What a station found when it took its name on the database.
// clang-format 14 reads an enum with an attribute as a braced initialiser: the layout is kept by hand.
// clang-format off
enum class [[nodiscard]] StationClaim {
  Claimed,        // this object holds the name now
  HeldByAnother,  // a running process (another connection) holds it
};
// clang-format on

class PgCodeStore {
 public:
  explicit PgCodeStore(DbConnection connection) : session_(std::move(connection)) {}
  PgCodeStore(const PgCodeStore&) = delete;
  PgCodeStore& operator=(const PgCodeStore&) = delete;

  const DbConnection& Connection() const { return session_.Connection(); }

  // `db init`: applies the missing schema migrations and sets up the range. A database that holds the same range
  // (min, max, record address) keeps it, its next code moved up to range.next if that lies beyond (never down); a
  // different range is refused.
  DbResult<RangeSetup> Initialise(const CodeRange& range);

  // A station's start: takes `station` on this database for as long as this object's connection lives, and takes it
  // again on each new connection after a lost one (a reconnect that finds the name taken meanwhile refuses every
  // later call). A process that dies loses its connection and with it the name, so a name held means a live
  // namesake: its reserved codes are in use, and only a claimed name's left-over codes may be marked interrupted.
  [[nodiscard]] DbResult<StationClaim> ClaimStation(const std::string& station);

  // Takes a code for one chip and records `holder` as holding it. Refused, with the reason, when another station
  // holds the range longer than the session's lock_timeout (a station gone silent inside its reservation).
  DbResult<CodeReservation> Reserve(const CodeHolder& holder);
  // The three outcomes below: sent again for a reservation that already holds this very outcome (the first COMMIT
  // went through, its answer was lost), each succeeds without changing anything; any other state refuses.
  // The chip with the reserved code passed (its record verified).
  DbResult<DbDone> MarkPassed(std::int64_t reservation, const ChipResult& result);
  // The chip failed at result.failedStep; the code is used up.
  DbResult<DbDone> MarkFailed(std::int64_t reservation, const ChipResult& result);
  // The verify after the record failed: the code goes back for the next reservation anywhere. Only a reservation
  // still reserved can be given back.
  DbResult<DbDone> GiveBack(std::int64_t reservation, const ChipResult& result);
  // A station's start-up: every code it still holds was left by a run that never finished; they become
  // interrupted and are returned.
  DbResult<std::vector<ReservationRow>> MarkInterrupted(const std::string& station);
  // Every interrupted code of the line, lowest first.
  DbResult<std::vector<ReservationRow>> ListInterrupted();

  // The range as a station checks it before a chip: `next` is the code the next reservation would take now (the
  // lowest given-back code waiting, else the range's next). Another station may take it first.
  DbResult<CodeRange> Upcoming();

  DbResult<CodeStoreStatus> Status();
  // The range and every reservation in the order they were made (the journal of the coded chips), as one moment
  // of the database saw them.
  DbResult<CodeLedger> Ledger();

 private:
  // Opens the connection and checks, once, that the schema is the one this program knows.
  [[nodiscard]] bool Ready(std::string& reason);
  // Takes the claimed station's name on the current connection unless that connection holds it already. False with
  // the reason; `heldByAnother` tells a live namesake apart from a server that failed.
  [[nodiscard]] bool HoldStation(std::string& reason, bool& heldByAnother);
  // BEGIN, once more on a fresh connection when the old one turned out dead: nothing was sent on it yet.
  [[nodiscard]] bool Begin(std::string& reason, const char* begin = "BEGIN");
  [[nodiscard]] bool Commit(std::string& reason);
  void RollBack();
  DbResult<DbDone> Finish(std::int64_t reservation, CodeState state, const ChipResult& result);
  DbResult<std::vector<ReservationRow>> SelectRows(const std::string& sql, const PgParams& params);
  // The range row, read inside an open transaction.
  DbResult<CodeRange> ReadRange();

  std::mutex mutex_;
  PgSession session_;
  bool schemaChecked_ = false;
  std::string station_;              // the claimed station name; "" before ClaimStation
  std::uint64_t stationHeldOn_ = 0;  // the connection (PgSession::ConnectionsOpened) holding it; 0: none
};

}  // namespace quillon
