#include <cstdio>

#include "app/cli/cli_db.h"
#include "codesource/db_code_source.h"
#include "platform/environment.h"
#include "platform/station_identity.h"

namespace quillon::cli {

namespace {

// A server that is back within a few seconds (a restart, a switch that recovered) still gets the outcome; one
// that stays away does not keep the line's script waiting for long.
constexpr int kOutcomeTries = 3;
constexpr unsigned kOutcomePauseMs = 1000;

}  // namespace

std::unique_ptr<DbCodeSource> OpenDbCodeSource(const DbOptions& options, std::string& error) {
  const auto connection = DbConnectionOf(options, error);
  if (!connection) return nullptr;
  const std::optional<std::string> named = options.station ? options.station : EnvironmentVariable(kStationVariable);
  const std::string station = named && !named->empty() ? *named : StationName();
  return std::make_unique<DbCodeSource>(*connection, station);
}

bool OutcomesRecordedBeforeExit(DbCodeSource& codes, Sleeper& sleeper, const char* command) {
  std::vector<DbCodeSource::UnsentOutcome> unsent = codes.SendUnsettled();
  for (int tried = 1; !unsent.empty() && tried < kOutcomeTries; ++tried) {
    sleeper.SleepMs(kOutcomePauseMs);
    unsent = codes.SendUnsettled();
  }
  for (const DbCodeSource::UnsentOutcome& outcome : unsent) {
    std::fprintf(stderr,
                 "quillon-cli: %s: the outcome (%s) of the chip with rolling code %08X is not recorded in the code "
                 "database %s: %s; the chip itself may be good, but the database still holds the code as reserved "
                 "(this station's next start marks it interrupted)\n",
                 command, CodeStateName(outcome.state), outcome.code, codes.ServerName().c_str(),
                 outcome.reason.c_str());
  }
  return unsent.empty();
}

}  // namespace quillon::cli
