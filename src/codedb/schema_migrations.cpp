/*
 * Brings a database up to the schema this program needs by running embedded SQL scripts in version
 * order. ApplySchemaMigrations first makes sure the version table exists, then walks the list from
 * SchemaMigrations and gives each script that is due its own transaction. What has been applied is
 * known only from the rows of schema_version, so a run that stopped halfway resumes from the last
 * committed script. ReadSchemaVersion answers the same question without creating or locking
 * anything.
 */
#include "codedb/schema_migrations.h"

namespace quillon {

namespace {

// Taken for the whole of each migration's transaction: two `db init` at once apply one after the other.
constexpr const char* kLockSchema = "SELECT pg_advisory_xact_lock(7243019)";

// Kept out of the migration list because ReadVersion selects from this table before it is known
// which migration is due. The primary key refuses a second row for the same version.
constexpr const char* kCreateVersionTable =
    "CREATE TABLE IF NOT EXISTS schema_version ("
    " version integer PRIMARY KEY,"
    " description text NOT NULL,"
    " applied_at timestamptz NOT NULL DEFAULT now())";

// Codes are 32-bit; bigint holds them and a "next" one past the top of a range ending at FFFFFFFF.
constexpr const char* kTables = R"sql(
CREATE TABLE code_range (
  id integer PRIMARY KEY CHECK (id = 1),
  rollnum_min bigint NOT NULL CHECK (rollnum_min BETWEEN 0 AND 4294967295),
  rollnum_max bigint NOT NULL CHECK (rollnum_max BETWEEN rollnum_min AND 4294967295),
  next_rollnum bigint NOT NULL CHECK (next_rollnum BETWEEN rollnum_min AND rollnum_max + 1),
  record_address integer NOT NULL CHECK (record_address BETWEEN 0 AND 65535),
  created_at timestamptz NOT NULL DEFAULT now()
);
CREATE TABLE code_reservation (
  id bigserial PRIMARY KEY,
  code bigint NOT NULL CHECK (code BETWEEN 0 AND 4294967295),
  station text NOT NULL,
  box text NOT NULL DEFAULT '',
  operation text NOT NULL DEFAULT '',
  kind text NOT NULL DEFAULT '',
  chip_id text NOT NULL DEFAULT '',
  image_md5 text NOT NULL DEFAULT '',
  sync4 bigint,
  sync3 bigint,
  state text NOT NULL DEFAULT 'reserved'
    CHECK (state IN ('reserved', 'passed', 'failed', 'interrupted', 'given back')),
  failed_step text NOT NULL DEFAULT '',
  reissued boolean NOT NULL DEFAULT false,
  reserved_at timestamptz NOT NULL DEFAULT clock_timestamp(),
  finished_at timestamptz
);
-- A code is held by one reservation at most: only given-back rows may repeat it.
CREATE UNIQUE INDEX code_reservation_one_holder ON code_reservation (code) WHERE state <> 'given back';
-- The given-back codes waiting to be taken again, each once.
CREATE UNIQUE INDEX code_reservation_pool ON code_reservation (code) WHERE state = 'given back' AND NOT reissued;
CREATE INDEX code_reservation_station ON code_reservation (station, state);
)sql";

// The reservation as one server-side step: the range row locked for the few statements it takes, so that
// stations reserve one after the other and the range stays dense.
constexpr const char* kReserveFunction = R"sql(
CREATE FUNCTION quillon_reserve(p_station text, p_box text, p_operation text, p_kind text, p_chip_id text,
                                p_image_md5 text)
RETURNS TABLE (reservation_id bigint, reserved_code bigint, range_record_address integer)
LANGUAGE plpgsql AS $fn$
DECLARE
  range_row code_range%ROWTYPE;
  pooled_id bigint;
  taken bigint;
BEGIN
  SELECT * INTO range_row FROM code_range WHERE id = 1 FOR UPDATE;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'the database holds no code range (quillon-cli db init sets one up)' USING ERRCODE = 'QN001';
  END IF;
  SELECT g.id, g.code INTO pooled_id, taken FROM code_reservation g
   WHERE g.state = 'given back' AND NOT g.reissued ORDER BY g.code LIMIT 1;
  IF FOUND THEN
    UPDATE code_reservation SET reissued = true WHERE id = pooled_id;
  ELSE
    IF range_row.next_rollnum > range_row.rollnum_max THEN
      RAISE EXCEPTION 'the code range [%, %] is used up',
        lpad(upper(to_hex(range_row.rollnum_min)), 8, '0'), lpad(upper(to_hex(range_row.rollnum_max)), 8, '0')
        USING ERRCODE = 'QN002';
    END IF;
    taken := range_row.next_rollnum;
    UPDATE code_range SET next_rollnum = next_rollnum + 1 WHERE id = 1;
  END IF;
  INSERT INTO code_reservation (code, station, box, operation, kind, chip_id, image_md5)
  VALUES (taken, p_station, p_box, p_operation, p_kind, p_chip_id, p_image_md5)
  RETURNING id INTO pooled_id;
  reservation_id := pooled_id;
  reserved_code := taken;
  range_record_address := range_row.record_address;
  RETURN NEXT;
END
$fn$;
)sql";

// Passes no parameters, which is what lets a script of several statements go through in one call.
// Rows are discarded.
bool Run(PgSession& session, const std::string& sql, std::string& reason) {
  return session.Exec(sql, {}, reason).has_value();
}

// Also called when BEGIN itself was refused: PostgreSQL answers a ROLLBACK outside a transaction
// with a warning, not an error. The check for a lost connection keeps Exec from opening a new one
// merely to roll back nothing.
void RollBack(PgSession& session) {
  std::string ignored;
  // ROLLBACK fails only with the connection, which the session then drops, and the server rolls the transaction
  // back on its own; the failure that led here is the one reported.
  if (!session.LostConnection()) static_cast<void>(session.Exec("ROLLBACK", {}, ignored));
}

// The highest version applied; nothing, with `reason`, when it could not be read.
std::optional<int> ReadVersion(PgSession& session, std::string& reason) {
  // An aggregate gives exactly one row even over an empty table, so row 0 exists; coalesce turns
  // its NULL into version 0. The table itself must exist.
  const auto result = session.Exec("SELECT coalesce(max(version), 0) FROM schema_version", {}, reason);
  if (!result) return std::nullopt;
  return static_cast<int>(result->Number(0, 0));
}

}  // namespace

// Append new migrations at the end with a higher number: CurrentSchemaVersion takes the last
// entry, and a number at or below a database's version is skipped there. Editing a script already
// applied changes nothing on those databases.
const std::vector<SchemaMigration>& SchemaMigrations() {
  static const std::vector<SchemaMigration> migrations{
      {1, "code range and reservations", kTables},
      {2, "reservation function", kReserveFunction},
  };
  return migrations;
}

int CurrentSchemaVersion() { return SchemaMigrations().back().version; }

std::optional<int> ReadSchemaVersion(PgSession& session, std::string& reason) {
  // to_regclass yields NULL for a missing table, where selecting from it would fail and look like
  // an unreadable database.
  const auto exists = session.Exec("SELECT to_regclass('schema_version') IS NOT NULL", {}, reason);
  if (!exists) return std::nullopt;
  if (exists->Text(0, 0) != "t") return 0;
  return ReadVersion(session, reason);
}

// On failure the migrations already committed stay. From version 0, if script 2 fails, the report
// says fromVersion 0, toVersion 1, ok false, and the next run starts at script 2.
MigrationReport ApplySchemaMigrations(PgSession& session) {
  MigrationReport report;
  // The lock matters even for IF NOT EXISTS, since two sessions can both find the table absent and
  // collide creating it. It is released by the COMMIT.
  if (!Run(session, "BEGIN", report.reason) || !Run(session, kLockSchema, report.reason) ||
      !Run(session, kCreateVersionTable, report.reason) || !Run(session, "COMMIT", report.reason)) {
    RollBack(session);
    return report;
  }
  // Read without the lock, so it serves the report and the check below; the loop reads again
  // before applying anything.
  const std::optional<int> found = ReadVersion(session, report.reason);
  if (!found) return report;
  report.fromVersion = *found;
  if (report.fromVersion > CurrentSchemaVersion()) {
    report.reason = "the database's schema (version " + std::to_string(report.fromVersion) +
                    ") is newer than this program's (version " + std::to_string(CurrentSchemaVersion()) + ")";
    return report;
  }
  report.toVersion = report.fromVersion;
  for (const SchemaMigration& migration : SchemaMigrations()) {
    if (migration.version <= report.toVersion) continue;
    // The lock must come before the version is read, or two stations could both see a script as
    // due.
    if (!Run(session, "BEGIN", report.reason) || !Run(session, kLockSchema, report.reason)) {
      RollBack(session);
      return report;
    }
    // Another station may have applied it while this one waited for the lock.
    const std::optional<int> now = ReadVersion(session, report.reason);
    if (!now) {
      RollBack(session);
      return report;
    }
    // When another station was first, the script is skipped, the empty transaction commits and
    // toVersion still advances.
    if (*now < migration.version) {
      // The INSERT goes separately because it has parameters. A script must not commit by itself
      // or use statements PostgreSQL bars inside a transaction, such as CREATE INDEX CONCURRENTLY,
      // or it would no longer stand or fall with its row.
      const bool applied =
          Run(session, migration.sql, report.reason) &&
          session.Exec("INSERT INTO schema_version (version, description) VALUES ($1, $2)",
                       {std::to_string(migration.version), std::string(migration.description)}, report.reason);
      if (!applied) {
        report.reason = "migration " + std::to_string(migration.version) + " (" + migration.description +
                        ") failed: " + report.reason;
        RollBack(session);
        return report;
      }
    }
    // If the connection drops here, the commit may or may not have happened; toVersion stays
    // behind, and the next run learns the truth from the table.
    if (!Run(session, "COMMIT", report.reason)) {
      RollBack(session);
      return report;
    }
    report.toVersion = migration.version;
  }
  report.ok = true;
  return report;
}

}  // namespace quillon
