#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/cli/cli_environment.h"

// The commands of quillon-cli. Each takes the words after its name and returns an exit code.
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
  const char* usage;  // one line for the help text
  std::function<int(CliEnvironment& env, const CommandArgs& args)> run;
  // The command's own options, besides the common ones (--emulate, --trace, --yes) that every command takes.
  // Given before the command name they are handed to the command all the same.
  std::vector<CliOption> options = {};
};

// Every command, in the order the help text lists them.
const std::vector<CliCommand>& AllCommands();

// The command called `name`; nullptr for none.
const CliCommand* FindCommand(const std::string& name);

// The option `name` as the commands declare it (the first that does); nullptr when no command takes it.
const CliOption* FindCommandOption(const std::string& name);

// The option `name` as `command` declares it; nullptr when the command does not take it.
const CliOption* FindOptionOf(const CliCommand& command, const std::string& name);

}  // namespace quillon::cli
