#pragma once

#include "app/cli/cli_command.h"

namespace quillon::cli {

// quillon-cli command NAME [ARGS] [--cp DIR] [--code-page NAME]: one programmer command (enter-otp-spi-mode ...
// get-firmware-version). Prints what the command gives back on one line of standard output; the operation log, as
// the window's button writes it, goes to standard error, and a journaled operation writes its line in the journal
// of the CP directory (--cp DIR or the operator's setting).
int RunDeviceCommand(CliEnvironment& env, const CommandArgs& args);

}  // namespace quillon::cli
