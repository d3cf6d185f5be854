#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/cli/cli_command.h"
#include "platform/code_page.h"

// The options of the commands that work on a CP directory (cp, rollnum, journal), and the words left after them.
namespace quillon::cli {

struct CpOptions {
  std::optional<std::string> cpDirectory;  // --cp DIR
  std::optional<std::string> codePage;     // --code-page NAME, a name the system can convert
  std::optional<std::string> entries;      // --entries LIST (cp hash)
  bool json = false;                       // --json (journal export)
  std::vector<std::string> words;
};

// Which options besides --cp and --code-page a command takes.
enum class CpOptionKind { Plain, WithEntries, WithJson };

// Nothing, with `error` set, for an unknown option, a missing value or an unknown code page.
std::optional<CpOptions> ReadCpOptions(const CommandArgs& args, CpOptionKind kind, std::string& error);

// --cp DIR made absolute, or the operator's setting "CPConfigFilePath" resolved as the window resolves it.
std::filesystem::path CpDirectoryOf(const std::optional<std::string>& cpDirectoryOption);
inline std::filesystem::path CpDirectoryOf(const CpOptions& options) { return CpDirectoryOf(options.cpDirectory); }

// --code-page NAME, or the locale's.
CodePage CodePageOf(const CpOptions& options);

}  // namespace quillon::cli
