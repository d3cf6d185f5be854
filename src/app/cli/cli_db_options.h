#pragma once

#include <optional>
#include <string>

#include "app/cli/cli_command.h"
#include "codedb/db_connection.h"

// The options that name the code database: --db URL (else QUILLON_DB) and --db-password-file FILE (else
// QUILLON_DB_PASSWORD_FILE; a password in the URL or libpq's PGPASSWORD / PGPASSFILE serve as well).
namespace quillon::cli {

struct DbOptions {
  std::optional<std::string> url;           // --db URL
  std::optional<std::string> passwordFile;  // --db-password-file FILE
  std::optional<std::string> station;       // --station NAME (else QUILLON_STATION, else the host name)
  CommandArgs rest;                         // the words without these two options
};

// Takes --db, --db-password-file and --station out of `args`. Nothing, with `error` set, when one lacks its value.
std::optional<DbOptions> TakeDbOptions(const CommandArgs& args, std::string& error);

// True when the options or QUILLON_DB name a database.
bool NamesDatabase(const DbOptions& options);

// The connection the options and the environment describe. Nothing, with `error` set, when no URL is given or the
// password file cannot be read.
std::optional<DbConnection> DbConnectionOf(const DbOptions& options, std::string& error);

}  // namespace quillon::cli
