#pragma once

#include "app/cli/cli_commands.h"

namespace quillon::cli {

// quillon-cli command NAME [ARGS]: one programmer command (enter-otp-spi-mode ... get-firmware-version).
// Prints what the command gives back on one line of standard output.
int RunDeviceCommand(CliEnvironment& env, const CommandArgs& args);

}  // namespace quillon::cli
