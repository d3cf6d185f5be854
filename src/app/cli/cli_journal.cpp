#include "app/cli/cli_journal.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "cpconfig/cp_config_files.h"
#include "cpconfig/cp_directory.h"
#include "cpconfig/cp_io.h"
#include "platform/code_page.h"
#include "platform/settings_store.h"
#include "production/journal_check.h"
#include "production/journal_file.h"
#include "production/journal_json.h"

namespace quillon::cli {

namespace {

struct JournalOptions {
  std::optional<std::string> cpDirectory;
  std::optional<std::string> codePage;
  bool json = false;
  std::vector<std::string> words;
};

std::optional<JournalOptions> ReadOptions(const CommandArgs& args, std::string& error) {
  JournalOptions options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& word = args[i];
    if (word == "--cp" || word == "--code-page") {
      if (i + 1 >= args.size()) {
        error = word + " needs a value";
        return std::nullopt;
      }
      (word == "--cp" ? options.cpDirectory : options.codePage) = args[++i];
    } else if (word == "--json") {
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

std::filesystem::path CpDirectoryOf(const JournalOptions& options) {
  if (options.cpDirectory) return std::filesystem::absolute(*options.cpDirectory);
  const std::unique_ptr<SettingsStore> settings = MakeUserSettingsStore();
  return ResolveCpDirectoryFromSettings(*settings);
}

// The journal, or nothing after saying why it cannot be read.
std::optional<JournalContents> ReadOrReport(const std::filesystem::path& path) {
  JournalContents contents = ReadJournal(path);
  if (!contents.opened) {
    std::fprintf(stderr, "quillon-cli: journal: cannot read %s: %s\n", path.string().c_str(),
                 contents.error.c_str());
    return std::nullopt;
  }
  return contents;
}

int RunCheck(CliEnvironment& env, const JournalOptions& options) {
  const std::filesystem::path cpDirectory = CpDirectoryOf(options);
  const std::filesystem::path path = JournalPath(cpDirectory);
  const auto contents = ReadOrReport(path);
  if (!contents) return kExitFailed;
  const CodePage codePage = options.codePage ? CodePage(*options.codePage) : CodePage();
  CpConfig config;
  ParseCpConfig(config, cpDirectory, CpIo{env.console(), env.log(), env.prompter(), codePage});
  env.FlushLog();
  std::printf("journal: %s: %zu records\n", path.string().c_str(), contents->records.size());
  for (const std::string& problem : contents->problems) std::printf("skipped %s\n", problem.c_str());
  if (!config.cpFile2Ok) {
    std::fprintf(stderr, "quillon-cli: journal check: CP_Config_File2.txt in %s cannot be read\n",
                 cpDirectory.string().c_str());
    return kExitFailed;
  }
  const CodeRangeState file{config.values.rollnumMin, config.values.rollnumMax, config.values.nextRollnum};
  const JournalCheck check = CheckJournal(contents->records, file);
  std::fputs(FormatJournalCheck(check, file).c_str(), stdout);
  return check.Ok() ? kExitOk : kExitFailed;
}

int RunExport(const JournalOptions& options) {
  const auto contents = ReadOrReport(JournalPath(CpDirectoryOf(options)));
  if (!contents) return kExitFailed;
  for (const JournalRecord& record : contents->records) std::printf("%s\n", JournalRecordJson(record).c_str());
  for (const std::string& problem : contents->problems) {
    std::fprintf(stderr, "quillon-cli: journal export: skipped %s\n", problem.c_str());
  }
  return kExitOk;
}

}  // namespace

int RunJournalCommand(CliEnvironment& env, const CommandArgs& args) {
  constexpr const char* kUsage = "journal: check [--cp DIR] [--code-page NAME] | export --json [--cp DIR]";
  std::string error;
  const auto options = ReadOptions(args, error);
  if (!options) return UsageError("journal: " + error + "\n" + kUsage);
  if (options->words.size() == 1 && options->words[0] == "check" && !options->json) return RunCheck(env, *options);
  if (options->words.size() == 1 && options->words[0] == "export" && options->json) return RunExport(*options);
  return UsageError(kUsage);
}

}  // namespace quillon::cli
