/*
 * Makes the code source a station's configuration names, or returns a null source with the reason.
 * The build option picks one of two OpenDatabase bodies, so OpenCodeSource reads the same in both
 * builds.
 */
#include "operations/code_source_factory.h"

#include "rollnum/cp_file_code_source.h"

// The code database is built only where libpq is at hand (the QUILLON_CODE_DATABASE option).
#ifdef QUILLON_CODE_DATABASE
#include "codesource/db_code_source.h"

namespace quillon {
namespace {
constexpr bool kDatabaseBuilt = true;
std::unique_ptr<CodeSource> OpenDatabase(const StationConfiguration& station) {
  return std::make_unique<DbCodeSource>(DbConnection(station.database.url, station.database.password), station.name);
}
}  // namespace
}  // namespace quillon
#else
namespace quillon {
namespace {
constexpr bool kDatabaseBuilt = false;
std::unique_ptr<CodeSource> OpenDatabase(const StationConfiguration&) { return nullptr; }
}  // namespace
}  // namespace quillon
#endif

namespace quillon {

bool CodeDatabaseBuilt() { return kDatabaseBuilt; }

CodeSourceOpening OpenCodeSource(const StationConfiguration& station) {
  switch (station.codes) {
    case CodeSourceKind::CpFiles:
      return {std::make_unique<CpFileCodeSource>(), {}};
    case CodeSourceKind::CodeDatabase:
      // Tested before the URL and before OpenDatabase, whose body in such a build returns nullptr:
      // the caller would otherwise get no source and no reason.
      if (!kDatabaseBuilt) return {nullptr, "this build of the program has no code database"};
      if (station.database.url.empty()) return {nullptr, "no code database: its URL is empty"};
      return {OpenDatabase(station), {}};
  }
  // Reached only by a value that is neither kind; a new kind needs its own case above.
  return {nullptr, "no such code source"};
}

}  // namespace quillon
