#pragma once

#include "platform/text_catalog.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

// The mark a CP directory carries once its code range was moved into the code database (quillon-cli db init --cp):
// SiteInfo/code-database.txt, naming the database (never its password) and the range it took over. From then on
// CP_Config_File2.txt no longer decides which code a chip receives; a station that burns from the directory (or a
// copy of it) without the database would hand out the codes the database hands out too. Every reservation from the
// CP files therefore refuses a marked directory, and `journal check` reads the mark.
//
// The range goes back to the CP files when a line engineer deletes the file by hand, after the database stopped
// handing out codes of the range and "Next rollnum" was set beyond every code it handed out; the file says so too.
namespace quillon {

inline constexpr const char* kCodeDatabaseMarkName = "code-database.txt";

struct CodeDatabaseMark {
  std::string database;  // the database as people may see it: its URL without the password
  std::uint32_t rollnumMin = 0;
  std::uint32_t rollnumMax = 0;
  std::uint64_t nextRollnum = 0;  // the database's next code when the range moved (may be Rollnum max + 1)
  std::string movedAt;            // "YYYY-MM-DD hh:mm:ss", local time
};

std::filesystem::path CodeDatabaseMarkPath(const std::filesystem::path& cpDirectory);

// Writes the mark durably (CR LF lines). False with the reason in `error`; the folder is then as it was.
[[nodiscard]] bool WriteCodeDatabaseMark(const std::filesystem::path& cpDirectory, const CodeDatabaseMark& mark,
                                         std::string& error);

// The mark when the directory carries one. A file that exists but does not read (or names no database) still
// marks the directory: its database is then empty, and the refusal says the file could not be read.
[[nodiscard]] std::optional<CodeDatabaseMark> ReadCodeDatabaseMark(const std::filesystem::path& cpDirectory);

// Why no code is taken from the CP files of a marked directory: names the database, the mark and how to take the
// range back. Without line end.
std::string CodeDatabaseMarkRefusal(const std::filesystem::path& cpDirectory, const CodeDatabaseMark& mark,
                                    const TextCatalog& texts);

}  // namespace quillon
