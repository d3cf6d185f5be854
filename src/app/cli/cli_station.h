#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "app/cli/cli_commands.h"
#include "app/cli/cli_db_options.h"
#include "app/cli/cli_environment.h"
#include "operations/station_configuration.h"
#include "platform/sleeper.h"
#include "rollnum/code_source.h"

// The station a command of quillon-cli that burns works as, made from its options and the environment in one place;
// the command hands it to its Workbench or gang, which open the code source from it.
namespace quillon::cli {

// Takes --db, --db-password-file and --station out of `args` (DbOptions::rest holds the other words). A build without
// the code database takes nothing: the command then refuses them as options it does not know. Nothing, with `error`
// set, when one lacks its value.
std::optional<DbOptions> TakeStationOptions(const CommandArgs& args, std::string& error);

// The station of a burning command: its CP directory `cpDirectory`; with `rollnum` and a database named by the
// options or QUILLON_DB (in a build with it), the codes come from that database, else from the CP files; the name
// from --station, else QUILLON_STATION, else the host name; the language the command speaks. Nothing, with `error`
// set, when the database's password file cannot be read.
std::optional<StationConfiguration> CliStation(const CliEnvironment& env, const std::filesystem::path& cpDirectory,
                                               const DbOptions& db, bool rollnum, std::string& error);

// The end of a run that burnt: an outcome of a chip that could not reach the code source's server is sent again a
// few times, a second apart, since no next chip of this process will send it. False, after saying on standard error
// which chip's outcome is not recorded, when it still could not be sent. Always true for the CP files.
[[nodiscard]] bool OutcomesRecordedBeforeExit(CodeSource& codes, Sleeper& sleeper, const char* command);

}  // namespace quillon::cli
