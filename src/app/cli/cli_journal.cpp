/*
 * Sorts the words of the journal command and runs its check and export against the CP directory's
 * CSV journal. A report is handed on before anything is parsed. In a database build the words pass
 * through three parsers in turn, database options, then --csv, then CP options, each working on
 * what the one before left over, and only then is it decided whether the database or the CSV
 * journal answers. Bad words end as a usage error, a source that cannot be read as kExitFailed.
 */
#include "app/cli/cli_journal.h"
#include "app/cli/cli_cp_options.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "cpconfig/code_database_mark.h"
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
  // Only a journal that could not be opened ends here. One with damaged lines is still returned,
  // and each caller has to print contents.problems itself.
  JournalContents contents = ReadJournal(path);
  if (!contents.opened) {
    std::fprintf(stderr, "quillon-cli: journal: cannot read %s: %s\n", Utf8FromPath(path).c_str(),
                 contents.error.c_str());
    return std::nullopt;
  }
  return contents;
}

// A range moved into the code database: codes burnt since from the CP files clash with the database's, which only
// the database and this journal read together can show.
void PrintMovedRange(const std::filesystem::path& cpDirectory) {
  const std::optional<CodeDatabaseMark> mark = ReadCodeDatabaseMark(cpDirectory);
  // Without a mark nothing is printed, so the output for a directory still working from its CP
  // files stays the same.
  if (!mark) return;
  std::printf(
      "range moved to the code database %s (%s, %s): check this journal with the database: journal check "
      "--db URL --cp DIR\n",
      mark->database.empty() ? "(unreadable mark)" : mark->database.c_str(), mark->movedAt.c_str(),
      Utf8FromPath(CodeDatabaseMarkPath(cpDirectory)).c_str());
}

// The record count, the skipped lines and the moved-range hint are printed before the result of
// reading file 2 is looked at, so they appear even when the check itself cannot be made. The exit
// status follows check.Ok() alone: skipped lines do not fail it.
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
  PrintMovedRange(cpDirectory);
  // The journal is compared with the range in file 2, so only that file has to be readable;
  // cpFile1Ok is not asked.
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

// Standard output carries nothing but the JSON lines, so it can be piped into another program;
// skipped journal lines go to standard error and leave the exit status at kExitOk.
int RunExport(const CpOptions& options) {
  const auto contents = ReadOrReport(JournalPath(CpDirectoryOf(options)));
  if (!contents) return kExitFailed;
  for (const JournalRecord& record : contents->records) std::printf("%s\n", JournalRecordJson(record).c_str());
  for (const std::string& problem : contents->problems) {
    std::fprintf(stderr, "quillon-cli: journal export: skipped %s\n", problem.c_str());
  }
  return kExitOk;
}

#ifdef QUILLON_CODE_DATABASE
// Takes every --csv FILE out of `args` into `journals`; the other words, or nothing with `error` set.
std::optional<CommandArgs> TakeCsvJournals(const CommandArgs& args, std::vector<std::filesystem::path>& journals,
                                           std::string& error) {
  // For `check --csv a.csv --csv b.csv` this leaves `check` in `rest` and puts both paths into
  // `journals` in the order given.
  CommandArgs rest;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] != "--csv") {
      rest.push_back(args[i]);
      continue;
    }
    if (i + 1 >= args.size()) {
      error = "--csv needs a value";
      return std::nullopt;
    }
    journals.push_back(AbsoluteOrAsGiven(PathFromUtf8(args[++i])));
  }
  return rest;
}
#endif

}  // namespace

std::vector<CliOption> JournalOptions() {
  // A null value marks an option that stands alone. IsJournalReport uses this list to step over
  // options and their values, so an option missing here would stop its search and hide a `report`
  // that follows.
  std::vector<CliOption> options{{"--cp", "DIR"}, {"--code-page", "NAME"}, {"--json", nullptr}};
  options.insert(options.end(), {{"--html", "FILE"}, {"--since", "TIME"}});  // journal report
#ifdef QUILLON_CODE_DATABASE
  options.insert(options.end(), {{"--db", "URL"}, {"--db-password-file", "FILE"}, {"--csv", "FILE"}});
#endif
  return options;
}

int RunJournalCommand(CliEnvironment& env, const CommandArgs& args) {
  if (IsJournalReport(args)) return RunJournalReport(env, args);
  std::string error;
#ifdef QUILLON_CODE_DATABASE
  constexpr const char* kUsage =
      "journal: check [--cp DIR] [--code-page NAME] | export --json [--cp DIR]  (or --db URL instead of --cp DIR)\n"
      "         check --db URL [--cp DIR] [--csv FILE]...  (the database and stations' CSV journals together)";
  // The database when --db names one, or QUILLON_DB does and no --cp is given (or --csv journals are, which are
  // read only beside the database).
  const auto db = TakeDbOptions(args, error);
  if (!db) return UsageError("journal: " + error + "\n" + kUsage);
  std::vector<std::filesystem::path> csvJournals;
  const auto rest = TakeCsvJournals(db->rest, csvJournals, error);
  if (!rest) return UsageError("journal: " + error + "\n" + kUsage);
  const auto options = ReadCpOptions(*rest, CpOptionKind::WithJson, error);
  if (!options) return UsageError("journal: " + error + "\n" + kUsage);
  // With a database named only by QUILLON_DB, `check` goes to the database, `check --cp DIR` to
  // the CSV journal, and `check --cp DIR --csv FILE` to the database again. An explicit --db wins
  // in each case.
  if (db->url || ((!options->cpDirectory || !csvJournals.empty()) && NamesDatabase(*db))) {
    const bool check = options->words.size() == 1 && options->words[0] == "check" && !options->json;
    const bool exportJson = options->words.size() == 1 && options->words[0] == "export" && options->json &&
                            !options->cpDirectory && csvJournals.empty();
    // The code page is refused because neither database command is passed one. Export takes no
    // --cp or --csv here, since it writes the database's reservations only.
    if ((!check && !exportJson) || options->codePage) return UsageError(kUsage);
    const auto connection = DbConnectionOf(*db, error);
    if (!connection) {
      std::fprintf(stderr, "quillon-cli: journal: %s\n", error.c_str());
      return kExitFailed;
    }
    // --cp beside --db names a station's journal to read with the database.
    if (options->cpDirectory) csvJournals.insert(csvJournals.begin(), JournalPath(CpDirectoryOf(*options)));
    // Exactly one of the two flags is true at this point, so not `check` means export.
    return check ? RunDbJournalCheck(*connection, csvJournals) : RunDbJournalExport(*connection);
  }
  // Reached with --csv only when no database is named at all.
  if (!csvJournals.empty()) return UsageError(std::string("journal: --csv needs --db URL\n") + kUsage);
#else
  constexpr const char* kUsage = "journal: check [--cp DIR] [--code-page NAME] | export --json [--cp DIR]";
  const auto options = ReadCpOptions(args, CpOptionKind::WithJson, error);
  if (!options) return UsageError("journal: " + error + "\n" + kUsage);
#endif
  // The command must be a single word, and --json is required for export and refused for check;
  // everything else falls through to the usage text.
  if (options->words.size() == 1 && options->words[0] == "check" && !options->json) return RunCheck(env, *options);
  if (options->words.size() == 1 && options->words[0] == "export" && options->json) return RunExport(*options);
  return UsageError(kUsage);
}

}  // namespace quillon::cli
