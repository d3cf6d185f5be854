#pragma once

#include <string>
#include <vector>

#include "app/cli/cli_command.h"

// The command table of quillon-cli: every command's row, gathered from the commands' own files. Each command takes
// the words after its name and returns an exit code.
namespace quillon::cli {

// Every command, in the order the help text lists them.
const std::vector<CliCommand>& AllCommands();

// The command called `name`; nullptr for none.
const CliCommand* FindCommand(const std::string& name);

// The option `name` as the commands declare it (the first that does); nullptr when no command takes it.
const CliOption* FindCommandOption(const std::string& name);

}  // namespace quillon::cli
