#include "app/cli/cli_commands.h"

#include "app/cli/cli_device.h"
#include "app/cli/cli_cp.h"
#include "app/cli/cli_hash.h"
#include "app/cli/cli_image.h"

namespace quillon::cli {

const std::vector<CliCommand>& AllCommands() {
  static const std::vector<CliCommand> commands{
      {"command", "command NAME [ARGS]  one programmer command (without NAME: the list)", RunDeviceCommand},
      {"md5", "md5 FILE | md5 --text STRING [--encoding ansi|unicode] [--code-page NAME]", RunMd5Command},
      {"md5list", "md5list generate|verify blocks|lines DATA LIST", RunMd5ListCommand},
      {"convert", "convert IN OUT        open image file IN and save it as OUT (hex, bin, hexbin by extension)", RunConvert},
      {"find", "find FILE PATTERN     open FILE and log every place the hex PATTERN occurs", RunFind},
      {"overview", "overview FILE         open FILE and log how many bits of the image are 1", RunOverview},
      {"rf-addresses", "rf-addresses", RunRfAddressesCommand},
      {"cp", "cp check | cp hash generate|verify [--entries 1,2,3,4,5]  [--cp DIR] [--code-page NAME]", RunCpCommand},
      {"rollnum", "rollnum show | set TEXT | step +1|-1  [--cp DIR] [--code-page NAME]", RunRollnumCommand},
  };
  return commands;
}

}  // namespace quillon::cli
