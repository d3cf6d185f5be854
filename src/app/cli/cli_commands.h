#pragma once

#include <string>
#include <vector>

#include "app/cli/cli_environment.h"

// The commands of quillon-cli. Each takes the words after its name and returns an exit code.
namespace quillon::cli {

using CommandArgs = std::vector<std::string>;

struct CliCommand {
  const char* name;
  const char* usage;  // one line for the help text
  int (*run)(CliEnvironment& env, const CommandArgs& args);
};

// Every command, in the order the help text lists them.
const std::vector<CliCommand>& AllCommands();

}  // namespace quillon::cli
