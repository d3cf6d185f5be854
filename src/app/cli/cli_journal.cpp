#include "app/cli/cli_journal.h"
#include "app/cli/cli_cp_options.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "cpconfig/cp_config_files.h"
#include "cpconfig/cp_seams.h"
#include "platform/code_page.h"
#include "platform/paths.h"
#include "production/journal_check.h"
#include "production/journal_file.h"
#include "production/journal_json.h"

#ifdef QUILLON_CODE_DATABASE
#include "app/cli/cli_db.h"
#include "app/cli/cli_db_options.h"
#endif

namespace quillon::cli {

namespace {

// The journal, or nothing after saying why it cannot be read.
std::optional<JournalContents> ReadOrReport(const std::filesystem::path& path) {
  JournalContents contents = ReadJournal(path);
  if (!contents.opened) {
    std::fprintf(stderr, "quillon-cli: journal: cannot read %s: %s\n", Utf8FromPath(path).c_str(),
                 contents.error.c_str());
    return std::nullopt;
  }
  return contents;
}

int RunCheck(CliEnvironment& env, const CpOptions& options) {
  const std::filesystem::path cpDirectory = CpDirectoryOf(options);
  const std::filesystem::path path = JournalPath(cpDirectory);
  const auto contents = ReadOrReport(path);
  if (!contents) return kExitFailed;
  const CodePage codePage = CodePageOf(options);
  CpConfig config;
  ParseCpConfig(config, cpDirectory, CpSeams{env.console(), env.log(), env.prompter(), codePage});
  env.FlushLog();
  std::printf("journal: %s: %zu records\n", Utf8FromPath(path).c_str(), contents->records.size());
  for (const std::string& problem : contents->problems) std::printf("skipped %s\n", problem.c_str());
  if (!config.cpFile2Ok) {
    std::fprintf(stderr, "quillon-cli: journal check: CP_Config_File2.txt in %s cannot be read\n",
                 Utf8FromPath(cpDirectory).c_str());
    return kExitFailed;
  }
  const CodeRangeState file{config.values.rollnumMin, config.values.rollnumMax, config.values.nextRollnum};
  const JournalCheck check = CheckJournal(contents->records, file);
  std::fputs(FormatJournalCheck(check, file).c_str(), stdout);
  return check.Ok() ? kExitOk : kExitFailed;
}

int RunExport(const CpOptions& options) {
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
  std::string error;
#ifdef QUILLON_CODE_DATABASE
  constexpr const char* kUsage =
      "journal: check [--cp DIR] [--code-page NAME] | export --json [--cp DIR]  (or --db URL instead of --cp DIR)";
  // The database when --db names one, or QUILLON_DB does and no --cp is given.
  const auto db = TakeDbOptions(args, error);
  if (!db) return UsageError("journal: " + error + "\n" + kUsage);
  const auto options = ReadCpOptions(db->rest, CpOptionKind::WithJson, error);
  if (!options) return UsageError("journal: " + error + "\n" + kUsage);
  if (db->url && options->cpDirectory) {
    return UsageError(std::string("journal: --db and --cp exclude each other\n") + kUsage);
  }
  if (db->url || (!options->cpDirectory && NamesDatabase(*db))) {
    const bool check = options->words.size() == 1 && options->words[0] == "check" && !options->json;
    const bool exportJson = options->words.size() == 1 && options->words[0] == "export" && options->json;
    if ((!check && !exportJson) || options->codePage) return UsageError(kUsage);
    const auto connection = DbConnectionOf(*db, error);
    if (!connection) {
      std::fprintf(stderr, "quillon-cli: journal: %s\n", error.c_str());
      return kExitFailed;
    }
    return check ? RunDbJournalCheck(*connection) : RunDbJournalExport(*connection);
  }
#else
  constexpr const char* kUsage = "journal: check [--cp DIR] [--code-page NAME] | export --json [--cp DIR]";
  const auto options = ReadCpOptions(args, CpOptionKind::WithJson, error);
  if (!options) return UsageError("journal: " + error + "\n" + kUsage);
#endif
  if (options->words.size() == 1 && options->words[0] == "check" && !options->json) return RunCheck(env, *options);
  if (options->words.size() == 1 && options->words[0] == "export" && options->json) return RunExport(*options);
  return UsageError(kUsage);
}

}  // namespace quillon::cli
