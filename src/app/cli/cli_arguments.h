#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/cli/cli_command.h"
#include "app/cli/cli_environment.h"

// The command line of quillon-cli, read into the common options, the command and the words handed to it.
//
// The common options (--emulate DIR, --box ID, --trace, --yes) and a command's own options (--cp DIR, --chip MODEL,
// ...) may stand before or after the command name. A command's own option given before the name is handed to the
// command in front of its words; one that the command does not take is a usage error that names the commands taking it.
namespace quillon::cli {

struct CommandLine {
  enum class Action { Run, Help, Version, NoCommand };
  Action action = Action::NoCommand;
  GlobalOptions global;
  const CliCommand* command = nullptr;  // with Action::Run
  CommandArgs args;                     // the command's words, its options included, the common ones taken out
};

// The words after the program name. Nothing, with the reason in `error`, for a usage error.
std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& words, std::string& error);

}  // namespace quillon::cli
