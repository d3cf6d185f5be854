#pragma once

#include <memory>
#include <string>

#include "operations/station_configuration.h"
#include "rollnum/code_source.h"

// The one place a station's code source is made from its configuration: a new place for codes is an implementation
// of CodeSource and one line here. The Workbench and the gang open their source through it; no front end names an
// implementation.
namespace quillon {

// The source, or why there is none (`error`, for the operator, naming a server without its password).
struct [[nodiscard]] CodeSourceOpening {
  std::unique_ptr<CodeSource> source;
  std::string error;
};

// Whether this build has the code database (it needs PostgreSQL's client library): a front end without it leaves a
// database its settings name alone, and offers no command of it.
[[nodiscard]] bool CodeDatabaseBuilt();

// Opens the source `station` names; a server is first reached by the first chip that asks it for a code.
[[nodiscard]] CodeSourceOpening OpenCodeSource(const StationConfiguration& station);

}  // namespace quillon
