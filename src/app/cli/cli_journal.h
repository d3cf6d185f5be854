#pragma once

#include <vector>

#include "app/cli/cli_command.h"
#include "app/cli/cli_environment.h"

// The production journal commands of quillon-cli. Without --cp DIR the CP directory comes from the operator's
// setting "CPConfigFilePath".
namespace quillon::cli {

// journal check [--cp DIR] [--code-page NAME]
//   Reads SiteInfo/production-journal.csv and CP_Config_File2.txt and prints what the journal proves: codes on more
//   than one passed chip, passed chips whose record was never verified, interrupted (skipped) codes, failed and
//   given-back codes, and whether "Next rollnum" lies beyond every code a chip may carry. Skipped journal lines
//   (a torn last line) are listed first. Exit 1 when a code reached two passed chips, the file lies behind the
//   journal, or either file cannot be read.
// journal export --json [--cp DIR]
//   Writes every record as one JSON object per line to standard output.
// With --db URL (or QUILLON_DB set and no --cp) both read the code database instead: its reservations as the
// journal's lines and its range as file 2 (see cli_db.h).
int RunJournalCommand(CliEnvironment& env, const CommandArgs& args);

// journal report --html FILE [--cp DIR | --db URL] [--since TIME]
//   Writes the production statistics of the journal (or of the code database read as one) since TIME
//   ("YYYY-MM-DD hh:mm:ss", or a date for its first second) as one self-contained HTML page: chips per hour, yield
//   per station and per box, failures by step, interrupted and given-back codes. Exit 1 when the journal cannot be
//   read or the page cannot be written.
int RunJournalReport(CliEnvironment& env, const CommandArgs& args);

// The options of `journal`, of all its subcommands.
std::vector<CliOption> JournalOptions();

// True when the first word that is neither an option of `journal` nor an option's value is `report` (options may
// stand before and after the command's words).
bool IsJournalReport(const CommandArgs& args);

}  // namespace quillon::cli
