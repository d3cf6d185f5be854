#pragma once

#include "app/cli/cli_command.h"
#include "app/cli/cli_environment.h"

// The hashing commands of quillon-cli.
namespace quillon::cli {

// md5 FILE | md5 --text STRING [--encoding ansi|unicode] [--code-page NAME]
// Prints the DigestText of the file's bytes, or of the string in the chosen encoding (ANSI, in the locale's code page
// unless --code-page names another, by default). Exit 1 when the file cannot be read.
int RunMd5Command(CliEnvironment& env, const CommandArgs& args);

// md5list generate|verify blocks|lines DATA LIST
// Runs a block or line list over DATA with the MD5 list file LIST; prints the count the run returned. Status texts
// and messages go to standard error. Exit 0 only when the run succeeded (a count above 0).
int RunMd5ListCommand(CliEnvironment& env, const CommandArgs& args);

}  // namespace quillon::cli
