#pragma once

#include "app/cli/cli_command.h"
#include "app/cli/cli_environment.h"

#include <vector>

// The device operations of quillon-cli: the window's buttons, run by the same core code with the window's fields
// taken from options. The operation log goes to standard output as the window's pane shows it; the exit status is
// 0 when the operation succeeded (lastOk, or the operation's own result), 1 when it failed, 2 for a usage error.
//
// Their options (--chip MODEL, --start HEX, --length N [--hex], --skip FIRST-LAST, --rollnum, --cp DIR, ...) are the
// rows of the device options' table (cli_device_options.h), which also gives `COMMAND --help` its lines; --emulate
// DIR, --trace and --yes are taken as before the command name. --rollnum never changes the operator's stored switch;
// --chip sends the chip type as the operator's selection does.
// IMAGE is opened as "打开文件" opens it, which sets the start address to 0000 and the length to the image's size
// unless --start or --length is given; the order is: --rollnum, --chip, IMAGE, then the explicit fields.
namespace quillon::cli {

// The device commands, one row each (burn, verify, read, auto, erase, lock, blank-check, the self tests,
// otp-spi-reset, detect, chip-id, version), in the order the help text lists them.
std::vector<CliCommand> OperationCommands();

}  // namespace quillon::cli
