#include "app/cli/cli_commands.h"

#include "app/cli/cli_image.h"

namespace quillon::cli {

const std::vector<CliCommand>& AllCommands() {
  static const std::vector<CliCommand> commands{
      {"convert", "convert IN OUT        open image file IN and save it as OUT (hex, bin, hexbin by extension)", RunConvert},
      {"find", "find FILE PATTERN     open FILE and log every place the hex PATTERN occurs", RunFind},
      {"overview", "overview FILE         open FILE and log how many bits of the image are 1", RunOverview},
  };
  return commands;
}

}  // namespace quillon::cli
