#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "app/cli/cli_command.h"
#include "app/cli/cli_db_options.h"
#include "app/cli/cli_environment.h"
#include "codedb/db_connection.h"

// The code database commands of quillon-cli. The database comes from --db URL or QUILLON_DB; the password from the
// URL, --db-password-file FILE, QUILLON_DB_PASSWORD_FILE or libpq's own PGPASSWORD / PGPASSFILE. Whatever is printed
// names the server without its password.
namespace quillon::cli {

// db init --range MIN-MAX --record-address A | db init --cp DIR [--code-page NAME]
//   Applies the schema migrations the database lacks and sets up the line's code range (hexadecimal numbers, as the
//   CP files write them): from the options, next code = MIN; or from the CP directory's CP_Config_File2.txt (Rollnum
//   min, Rollnum max, Next rollnum, OTP address to write rollnum). Run again it changes nothing; a database with
//   another range refuses. Exit 1 when the server cannot be reached or refuses. With --cp the directory is marked
//   (SiteInfo/code-database.txt, see cpconfig/code_database_mark.h): its CP files hand out no code any more.
// db status
//   Prints the range, the next code, the given-back codes waiting and each station's counts per state.
int RunDbCommand(CliEnvironment& env, const CommandArgs& args);

// The rows of the command table: db.
std::vector<CliCommand> DatabaseCommands();

// journal check / journal export --json against the database (see cli_journal.h).
// With `csvJournals` (stations' CSV journals), they and the database are also checked together: every code two of
// them used in different operations, and every code a journal used that the database will still hand out.
int RunDbJournalCheck(const DbConnection& connection, const std::vector<std::filesystem::path>& csvJournals);
int RunDbJournalExport(const DbConnection& connection);

}  // namespace quillon::cli
