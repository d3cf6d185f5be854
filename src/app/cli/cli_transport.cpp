/*
 * Chooses a command's transport by whether an emulator folder was given; the hidapi path leaves
 * `error` untouched.
 */
#include "app/cli/cli_transport.h"

#include "device/hidapi_transport.h"
#include "emulator/emulator_transport.h"

namespace quillon::cli {

std::unique_ptr<HidTransport> MakeTransport(CliEnvironment& env, std::string& error) {
  if (env.Options().emulateDir) return MakeEmulatorTransport(*env.Options().emulateDir, error);
  return std::make_unique<HidapiTransport>();
}

}  // namespace quillon::cli
