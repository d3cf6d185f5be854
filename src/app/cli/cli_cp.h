#pragma once

#include "app/cli/cli_command.h"
#include "app/cli/cli_environment.h"

// The CP configuration and rolling-code commands of quillon-cli. Without --cp DIR the CP directory comes from the
// operator's setting "CPConfigFilePath", as the window resolves it. --code-page NAME selects the 8-bit code page of
// the CP files (the locale's by default). The window's switch "EnableRollnum" is never changed by these commands.
namespace quillon::cli {

// rf-addresses
// Prints the 1000 RF addresses of the generator, one per line.
int RunRfAddressesCommand(CliEnvironment& env, const CommandArgs& args);

// cp check [--cp DIR]
//   Parses both configuration files; prints the log lines, then "KEY: VALUE" per key (raw values, table order),
//   then "cpFile1Ok=0|1 cpFile2Ok=0|1". Exit 0 only when both flags are true.
// cp hash generate|verify [--cp DIR] [--entries 1,2,3,4,5]
//   Generates or verifies the hash files of the chosen entries (default 1,2,3), with the file names of the
//   configuration; prints "N NAME: STATUS" per entry. Exit 0 only when every chosen entry succeeded.
int RunCpCommand(CliEnvironment& env, const CommandArgs& args);

// rollnum show [--cp DIR]
//   Parses the configuration, loads the sync codes and prints the rolling-code group (next rollnum, sync4, sync3,
//   reserved) and the 16 record bytes. Exit 0 when the record could be burnt (code in range, both sync codes).
// rollnum set TEXT [--cp DIR]
//   Takes TEXT as typed into the next-code edit with rolling-code burning on: in range, it is saved.
// rollnum step +1|-1 [--cp DIR]
//   One click on the up or down arrow. set and step exit 0 only when the new code was saved.
int RunRollnumCommand(CliEnvironment& env, const CommandArgs& args);

}  // namespace quillon::cli
