#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/language.h"

// What one station works with, decided once by its front end (the window from the operator's settings, quillon-cli
// from its options and environment) and handed to the Workbench and the gang, which open the code source from it
// (code_source_factory.h): a new place for codes changes this value and the factory, never a front end's wiring.
namespace quillon {

// Where the rolling codes of the station's chips come from.
enum class CodeSourceKind {
  CpFiles,       // CP_Config_File2.txt of the CP directory, the code after each chip written before its record
  CodeDatabase,  // a PostgreSQL code database shared by the stations of a line
};

// How the station reaches the code database: a libpq URL (never shown as it stands, since it may hold a password)
// and the password when it came from a file rather than the URL or libpq's own PGPASSWORD / PGPASSFILE.
struct CodeDatabaseSettings {
  std::string url;
  std::optional<std::string> password;
};

// Where the line's production journal is read whole: the CP directory's SiteInfo CSV, or the code database, which
// records the fate of every code it hands out. Every operation still appends its line to the CP directory's CSV.
enum class JournalStore { CpDirectory, CodeDatabase };

struct StationConfiguration {
  // The CP directory: configuration, sync code lists and the journal's CSV (SiteInfo).
  std::filesystem::path cpDirectory;
  CodeSourceKind codes = CodeSourceKind::CpFiles;
  CodeDatabaseSettings database;  // with CodeSourceKind::CodeDatabase
  // The station's name, as the code database records it with every code it hands out.
  std::string name;
  // The language of the operator's texts.
  Language language = Language::Chinese;

  // The journal follows the codes: a station burning codes from the database has the database as its journal.
  JournalStore Journal() const {
    return codes == CodeSourceKind::CodeDatabase ? JournalStore::CodeDatabase : JournalStore::CpDirectory;
  }
};

}  // namespace quillon
