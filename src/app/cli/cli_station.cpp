/*
 * Makes the station a burning command works as and settles its outcomes at the end of the run.
 * TakeStationOptions goes first, because CliStation reads the DbOptions it returns;
 * OutcomesRecordedBeforeExit belongs after the last chip, while the code source is still open.
 */
#include "app/cli/cli_station.h"

#include <cstdio>

#include "operations/code_source_factory.h"
#include "platform/environment.h"
#include "platform/station_identity.h"

namespace quillon::cli {

namespace {

// A server that is back within a few seconds (a restart, a switch that recovered) still gets the outcome; one
// that stays away does not keep the line's script waiting for long.
constexpr int kOutcomeTries = 3;
constexpr unsigned kOutcomePauseMs = 1000;

}  // namespace

std::optional<DbOptions> TakeStationOptions(const CommandArgs& args, std::string& error) {
  if (!CodeDatabaseBuilt()) return DbOptions{{}, {}, {}, args};
  return TakeDbOptions(args, error);
}

std::optional<StationConfiguration> CliStation(const CliEnvironment& env, const std::filesystem::path& cpDirectory,
                                               const DbOptions& db, bool rollnum, std::string& error) {
  StationConfiguration station;
  station.cpDirectory = cpDirectory;
  // Being present decides, not being filled: an empty --station hides QUILLON_STATION and gives
  // the host name.
  const std::optional<std::string> named = db.station ? db.station : EnvironmentVariable(kStationVariable);
  station.name = named && !named->empty() ? *named : StationName();
  station.language = env.texts().Lang();
  // The password file is read only when all three hold, so a run without --rollnum cannot fail
  // over its database options.
  if (CodeDatabaseBuilt() && rollnum && NamesDatabase(db)) {
    const std::optional<DbConnection> connection = DbConnectionOf(db, error);
    if (!connection) return std::nullopt;
    station.codes = CodeSourceKind::CodeDatabase;
    station.database = CodeDatabaseSettings{connection->Url(), connection->Password()};
  }
  return station;
}

bool OutcomesRecordedBeforeExit(CodeSource& codes, Sleeper& sleeper, const char* command) {
  std::vector<UnrecordedOutcome> unsent = codes.SendUnsettled();
  // The send above is the first try: with kOutcomeTries at 3, two more follow, after at most 2
  // seconds of pauses.
  for (int tried = 1; !unsent.empty() && tried < kOutcomeTries; ++tried) {
    sleeper.SleepMs(kOutcomePauseMs);
    // The new list replaces the old one, so the messages below name just what the last try left.
    unsent = codes.SendUnsettled();
  }
  for (const UnrecordedOutcome& outcome : unsent) {
    std::fprintf(stderr,
                 "quillon-cli: %s: the outcome (%s) of the chip with rolling code %08X is not recorded in the code "
                 "database %s: %s; the chip itself may be good, but the database still holds the code as reserved "
                 "(this station's next start marks it interrupted)\n",
                 command, outcome.state.c_str(), outcome.code, codes.DisplayName().c_str(), outcome.reason.c_str());
  }
  return unsent.empty();
}

}  // namespace quillon::cli
