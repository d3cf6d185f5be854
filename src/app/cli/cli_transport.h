#pragma once

#include <memory>
#include <string>

#include "app/cli/cli_environment.h"
#include "device/hid_transport.h"

namespace quillon::cli {

// The programmer box the commands talk to: the emulated box of --emulate DIR, otherwise the real box through
// hidapi. Never falls back to the emulator. Nothing, with `error` set, when the emulator folder is malformed.
std::unique_ptr<HidTransport> MakeTransport(CliEnvironment& env, std::string& error);

}  // namespace quillon::cli
