/*
 * Both functions work on plain words and compare names exactly; when OptionValue finds no
 * following word, it leaves index on the option itself.
 */
#include "app/cli/cli_command.h"

namespace quillon::cli {

std::optional<std::string> OptionValue(const CommandArgs& args, std::size_t& index, std::string& error) {
  if (index + 1 >= args.size()) {
    error = args[index] + " needs a value";
    return std::nullopt;
  }
  return args[++index];
}

const CliOption* FindOptionOf(const CliCommand& command, const std::string& name) {
  for (const CliOption& option : command.options) {
    if (name == option.name) return &option;
  }
  return nullptr;
}

}  // namespace quillon::cli
