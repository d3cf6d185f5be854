#pragma once

#include "app/cli/cli_command.h"
#include "app/cli/cli_environment.h"

#include <vector>

// The device operations of quillon-cli: the window's buttons, run by the same core code with the window's fields
// taken from options. The operation log goes to standard output as the window's pane shows it; the exit status is
// 0 when the operation succeeded (lastOk, or the operation's own result), 1 when it failed, 2 for a usage error.
//
// Options every one of them takes (after the command name):
//   --chip MODEL       select MODEL in the chip-type list first (any row of the chip model table), which
//                      sends the chip type as the operator's selection does ("KV5520" also sets start 0000, length
//                      128)
//   --start HEX        the start address field (hexadecimal)
//   --length N [--hex] the length field, decimal, or hexadecimal with --hex
//   --skip FIRST-LAST  check "校验忽略" with this window (hexadecimal)
//   --rollnum          rolling-code burning on for this run: the CP configuration of --cp DIR (or of the operator's
//                      setting) is read and the record loaded first; when burning cannot be on, the command says why
//                      and fails before anything is sent. The operator's stored switch is never changed.
//   --cp DIR, --code-page NAME   the CP directory and the 8-bit code page of its files and of the firmware text;
//                      the operations journal in that directory's production journal whether --rollnum is given
//                      or not (a folder without SiteInfo keeps none)
//   --emulate DIR, --trace, --yes   as before the command name
// IMAGE is opened as "打开文件" opens it, which sets the start address to 0000 and the length to the image's size
// unless --start or --length is given; the order is: --rollnum, --chip, IMAGE, then the explicit fields.
namespace quillon::cli {

// The device commands, one row each (burn, verify, read, auto, erase, lock, blank-check, the self tests,
// otp-spi-reset, detect, chip-id, version), in the order the help text lists them.
std::vector<CliCommand> OperationCommands();

}  // namespace quillon::cli
