#include "app/cli/cli_commands.h"

#include "app/cli/cli_device.h"

namespace quillon::cli {

const std::vector<CliCommand>& AllCommands() {
  static const std::vector<CliCommand> commands{
      {"command", "command NAME [ARGS]  one programmer command (without NAME: the list)", RunDeviceCommand},
  };
  return commands;
}

}  // namespace quillon::cli
