#include "app/cli/cli_commands.h"

namespace quillon::cli {

const std::vector<CliCommand>& AllCommands() {
  static const std::vector<CliCommand> commands{
  };
  return commands;
}

}  // namespace quillon::cli
