#pragma once

#include <optional>
#include <string>
#include <vector>

#include "codedb/pg_session.h"

// The code database's schema, built by numbered migrations. Table schema_version holds one row per migration
// applied; each migration runs in one transaction together with its row, under an advisory lock, so two stations
// running `db init` at once apply every migration once and a failed migration leaves nothing behind.
namespace quillon {

struct SchemaMigration {
  int version;
  const char* description;
  const char* sql;
};

// Every migration, oldest first; versions count up from 1 without gaps.
const std::vector<SchemaMigration>& SchemaMigrations();

// The version this program's code needs: the newest migration's.
int CurrentSchemaVersion();

struct [[nodiscard]] MigrationReport {
  bool ok = false;
  std::string reason;   // when not ok
  int fromVersion = 0;  // the version found (0: a database without the schema)
  int toVersion = 0;    // the version now
};

// Applies every migration the database lacks. Refuses a database whose schema is newer than this program knows.
MigrationReport ApplySchemaMigrations(PgSession& session);

// The version the database is at (0 without the schema); nothing, with `reason`, when it could not be read.
[[nodiscard]] std::optional<int> ReadSchemaVersion(PgSession& session, std::string& reason);

}  // namespace quillon
