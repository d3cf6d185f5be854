/*
 * Sorts the words into options and remaining words in one pass from left to right, stopping at the
 * first error, and then resolves the directory and code page from the result. Kind decides whether
 * --entries or --json is known; otherwise they fall through to the unknown-option error.
 */
#include "app/cli/cli_cp_options.h"

#include <memory>

#include "cpconfig/cp_directory.h"
#include "platform/paths.h"
#include "platform/settings_store.h"

namespace quillon::cli {

std::optional<CpOptions> ReadCpOptions(const CommandArgs& args, CpOptionKind kind, std::string& error) {
  CpOptions options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& word = args[i];
    const bool hasValue = i + 1 < args.size();
    if (word == "--cp" || word == "--code-page" || (kind == CpOptionKind::WithEntries && word == "--entries")) {
      if (!hasValue) {
        error = word + " needs a value";
        return std::nullopt;
      }
      std::optional<std::string>& target =
          word == "--cp" ? options.cpDirectory : (word == "--code-page" ? options.codePage : options.entries);
      // A repeated option overwrites the earlier value. The reference word still names the option
      // after the index moves on, which the next test relies on.
      target = args[++i];
      // Checking the name here lets CodePageOf build the code page without an error path of its
      // own.
      if (word == "--code-page" && !CodePage::IsKnown(*target)) {
        error = "unknown code page: " + *target;
        return std::nullopt;
      }
    } else if (kind == CpOptionKind::WithJson && word == "--json") {
      options.json = true;
    } else if (word.starts_with("--")) {
      error = "unknown option: " + word;
      return std::nullopt;
    } else {
      options.words.push_back(word);
    }
  }
  return options;
}

std::filesystem::path CpDirectoryOf(const std::optional<std::string>& cpDirectoryOption) {
  // The settings are opened only when --cp is absent.
  if (cpDirectoryOption) return AbsoluteOrAsGiven(PathFromUtf8(*cpDirectoryOption));
  const std::unique_ptr<SettingsStore> settings = MakeUserSettingsStore();
  return ResolveCpDirectoryFromSettings(*settings);
}

CodePage CodePageOf(const CpOptions& options) { return options.codePage ? CodePage(*options.codePage) : CodePage(); }

}  // namespace quillon::cli
