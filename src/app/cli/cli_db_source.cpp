#include "app/cli/cli_db.h"
#include "codesource/db_code_source.h"
#include "platform/environment.h"
#include "platform/station_identity.h"

namespace quillon::cli {

std::unique_ptr<CodeSource> OpenDbCodeSource(const DbOptions& options, std::string& error) {
  const auto connection = DbConnectionOf(options, error);
  if (!connection) return nullptr;
  const std::optional<std::string> named = options.station ? options.station : EnvironmentVariable(kStationVariable);
  const std::string station = named && !named->empty() ? *named : StationName();
  return std::make_unique<DbCodeSource>(*connection, station);
}

}  // namespace quillon::cli
