#pragma once

#include "app/cli/cli_command.h"
#include "app/cli/cli_environment.h"

#include <vector>

// quillon-cli identify: traces the chip in the box to its production.
//
// identify [--cp DIR] [--chip MODEL] [--code-page NAME]   (code database builds: [--db URL [--db-password-file FILE]])
//   Reads the chip's record (rolling code, sync codes 4B and 3B) at the record address of the CP directory's
//   configuration (--cp DIR, else the operator's setting) as the operation "芯片追溯", whose log lines come first,
//   then prints every operation the production journal holds for that rolling code, oldest first: time, kind,
//   station, box, chip model and id, image MD5 and range, the steps with their outcome, the verdict. The journal
//   is the CP directory's (SiteInfo/production-journal.csv) or, with --db URL (or QUILLON_DB set and no --cp), the
//   code database's, whose range then also tells where its stations put the record. An operation whose sync codes
//   differ from the chip's stamped the same code from another lot's lists and is marked so.
//   The last line says what was found: "result: traced", "result: no journal record matches this chip",
//   "result: blank chip". Exit status: 0 traced (an operation with the chip's codes was found), 1 blank chip, no
//   match, or the chip, the configuration or the journal could not be read, 2 usage error.
namespace quillon::cli {

int RunIdentifyCommand(CliEnvironment& env, const CommandArgs& args);

// The options identify declares, for the option parser and the help text.
std::vector<CliOption> IdentifyOptions();

}  // namespace quillon::cli
