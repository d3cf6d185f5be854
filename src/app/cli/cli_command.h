#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/cli/cli_environment.h"

// What one command of quillon-cli is: its name, its help line, what it runs and the options it reads. The commands'
// own files build their rows from these types; only the command table (cli_commands.h) gathers them, so no command
// needs the table to describe itself.
namespace quillon::cli {

using CommandArgs = std::vector<std::string>;

// The word after the option at args[index], moving index onto it; nothing, with "OPTION needs a value" in `error`,
// when the option is the last word.
std::optional<std::string> OptionValue(const CommandArgs& args, std::size_t& index, std::string& error);

// An option a command reads among its words; `value` names the word that follows it ("DIR"), nullptr for a switch.
struct CliOption {
  const char* name;
  const char* value;
};

struct CliCommand {
  const char* name;
  std::string usage;  // one line for the help text; built at start where it lists a table (formats, models)
  std::function<int(CliEnvironment& env, const CommandArgs& args)> run;
  // The command's own options, besides the common ones (--emulate, --trace, --yes) that every command takes.
  // Given before the command name they are handed to the command all the same.
  std::vector<CliOption> options = {};
};

// The option `name` as `command` declares it; nullptr when the command does not take it.
const CliOption* FindOptionOf(const CliCommand& command, const std::string& name);

}  // namespace quillon::cli
