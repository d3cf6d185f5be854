#include "app/cli/cli_commands.h"

#include "app/cli/cli_cp.h"
#include "app/cli/cli_hash.h"

namespace quillon::cli {

const std::vector<CliCommand>& AllCommands() {
  static const std::vector<CliCommand> commands{
      {"md5", "md5 FILE | md5 --text STRING [--encoding ansi|unicode] [--code-page NAME]", RunMd5Command},
      {"md5list", "md5list generate|verify blocks|lines DATA LIST", RunMd5ListCommand},
      {"rf-addresses", "rf-addresses", RunRfAddressesCommand},
      {"cp", "cp check | cp hash generate|verify [--entries 1,2,3,4,5]  [--cp DIR] [--code-page NAME]", RunCpCommand},
      {"rollnum", "rollnum show | set TEXT | step +1|-1  [--cp DIR] [--code-page NAME]", RunRollnumCommand},
  };
  return commands;
}

}  // namespace quillon::cli
