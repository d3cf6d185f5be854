/*
 * Writes the production report of a journal as an HTML page. The options are parsed first, then
 * one of two loaders fetches the records from the CSV journal or the code database into the same
 * LoadedJournal, so the statistics, the page and the closing summary line need not know the
 * source. Each loader prints its own reason for failing, and the page is written only after
 * everything has been read. IsJournalReport is the test by which the journal command decides to
 * come here.
 */
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/cli/cli_cp_options.h"
#include "app/cli/cli_journal.h"
#include "platform/paths.h"
#include "platform/text_format.h"
#include "production/journal_file.h"
#include "production/production_report_html.h"
#include "production/production_statistics.h"

#ifdef QUILLON_CODE_DATABASE
#include "app/cli/cli_db_options.h"
#include "codedb/code_store.h"
#include "codedb/ledger_journal.h"
#endif

namespace quillon::cli {

namespace {

#ifdef QUILLON_CODE_DATABASE
constexpr const char* kReportUsage =
    "journal: report --html FILE [--cp DIR | --db URL [--db-password-file FILE]] [--since \"YYYY-MM-DD[ hh:mm:ss]\"]";
#else
constexpr const char* kReportUsage = "journal: report --html FILE [--cp DIR] [--since \"YYYY-MM-DD[ hh:mm:ss]\"]";
#endif

struct ReportOptions {
  // Optional so that a missing --html can be told from one that was given.
  std::optional<std::string> html;
  std::string since;  // normalised to a journal time; empty: the whole journal
  std::optional<std::string> cpDirectory;
  std::vector<std::string> words;
#ifdef QUILLON_CODE_DATABASE
  DbOptions db;
#endif
};

// The options of `journal report`, or nothing with `error` set.
std::optional<ReportOptions> ReadReportOptions(const CommandArgs& args, std::string& error) {
  ReportOptions options;
  CommandArgs rest = args;
#ifdef QUILLON_CODE_DATABASE
  // The database options have to be taken out first: the loop below knows only --html, --since and
  // --cp and would reject --db as unknown.
  const std::optional<DbOptions> db = TakeDbOptions(args, error);
  if (!db) return std::nullopt;
  options.db = *db;
  // TakeDbOptions accepts --station, but a report has no use for it, so it is refused in the same
  // words as an unknown option.
  if (db->station) {
    error = "unknown option: --station";
    return std::nullopt;
  }
  rest = db->rest;
#endif
  for (std::size_t i = 0; i < rest.size(); ++i) {
    const std::string& word = rest[i];
    if (word == "--html" || word == "--since" || word == "--cp") {
      if (i + 1 >= rest.size()) {
        error = word + " needs a value";
        return std::nullopt;
      }
      // `word` still refers to the option after the index moves on to its value, so the
      // comparisons below hold. An option given twice keeps the last value.
      const std::string& value = rest[++i];
      if (word == "--html") options.html = value;
      if (word == "--cp") options.cpDirectory = value;
      if (word == "--since") {
        // Parsed here so that a malformed time is a usage error before any journal is read.
        const std::optional<std::string> since = ParseSinceTime(value);
        if (!since) {
          error = "--since needs a time \"YYYY-MM-DD hh:mm:ss\" or a date \"YYYY-MM-DD\", not \"" + value + "\"";
          return std::nullopt;
        }
        options.since = *since;
      }
    } else if (word.starts_with("--")) {
      error = "unknown option: " + word;
      return std::nullopt;
    } else {
      options.words.push_back(word);
    }
  }
  return options;
}

// Where the journal came from, for the page and the messages.
struct LoadedJournal {
  std::string source;
  std::vector<JournalRecord> records;
  // Stays empty for a journal read from the database.
  std::vector<std::string> skipped;
};

// The CP directory's CSV journal through the reader `journal check` uses; nothing after saying why it cannot be
// read. A journal that is not there is an error here, unlike for the check: a report of nothing is most likely a
// wrong directory.
std::optional<LoadedJournal> LoadCsvJournal(const ReportOptions& options) {
  // With cpDirectory unset, CpDirectoryOf falls back to the operator's setting.
  CpOptions cp;
  cp.cpDirectory = options.cpDirectory;
  const std::filesystem::path path = JournalPath(CpDirectoryOf(cp));
  std::error_code ignored;
  // The overload with an error code does not throw; a path that cannot be examined, or that is a
  // directory, is reported as no journal.
  if (!std::filesystem::is_regular_file(path, ignored)) {
    std::fprintf(stderr, "quillon-cli: journal report: no journal at %s\n", Utf8FromPath(path).c_str());
    return std::nullopt;
  }
  JournalContents contents = ReadJournal(path);
  if (!contents.opened) {
    std::fprintf(stderr, "quillon-cli: journal report: cannot read %s: %s\n", Utf8FromPath(path).c_str(),
                 contents.error.c_str());
    return std::nullopt;
  }
  return LoadedJournal{Utf8FromPath(path), std::move(contents.records), std::move(contents.problems)};
}

#ifdef QUILLON_CODE_DATABASE
// The code database's reservations read as the journal's lines, as `journal check --db` reads them.
std::optional<LoadedJournal> LoadDatabaseJournal(const ReportOptions& options) {
  std::string error;
  const std::optional<DbConnection> connection = DbConnectionOf(options.db, error);
  if (!connection) {
    std::fprintf(stderr, "quillon-cli: journal report: %s\n", error.c_str());
    return std::nullopt;
  }
  PgCodeStore store(*connection);
  DbResult<CodeLedger> ledger = store.Ledger();
  // ledger.value may be used only after this test.
  if (!ledger.Ok()) {
    std::fprintf(stderr, "quillon-cli: journal report: %s\n", ledger.reason.c_str());
    return std::nullopt;
  }
  return LoadedJournal{"database " + connection->DisplayName(), LedgerJournal(ledger.value->rows), {}};
}
#endif

// The time comes from the environment's clock and is padded with zeros, so 7:05:09 is written as
// 07:05:09.
std::string NowText(CliEnvironment& env) {
  const LocalDateTime now = env.clock().Now();
  return StrFormat("%04d-%02d-%02d %02d:%02d:%02d", now.year, now.month, now.day, now.hour, now.minute, now.second);
}

}  // namespace

bool IsJournalReport(const CommandArgs& args) {
  const std::vector<CliOption> options = JournalOptions();
  for (std::size_t i = 0; i < args.size(); ++i) {
    const auto option = std::find_if(options.begin(), options.end(),
                                     [&](const CliOption& candidate) { return args[i] == candidate.name; });
    if (option != options.end()) {
      // Skips the option's value, so in `--cp report check` the word `report` is taken as a
      // directory and the answer is false, while `--cp DIR report` gives true. An option at the
      // very end just ends the loop.
      if (option->value != nullptr) ++i;
      continue;
    }
    return args[i] == "report";
  }
  return false;
}

int RunJournalReport(CliEnvironment& env, const CommandArgs& args) {
  std::string error;
  const std::optional<ReportOptions> options = ReadReportOptions(args, error);
  if (!options) return UsageError("journal report: " + error + "\n" + kReportUsage);
  // The whole list is compared, so a missing command word and an extra one such as `report check`
  // are both refused.
  if (options->words != std::vector<std::string>{"report"}) return UsageError(kReportUsage);
  if (!options->html) return UsageError(std::string("journal report: --html FILE is needed\n") + kReportUsage);
  std::optional<LoadedJournal> journal;
#ifdef QUILLON_CODE_DATABASE
  // Only a typed --db conflicts with --cp. When QUILLON_DB alone names the database, --cp simply
  // wins and the CSV journal is read.
  if (options->db.url && options->cpDirectory) {
    return UsageError(std::string("journal report: give --cp DIR or --db URL, not both\n") + kReportUsage);
  }
  // The database when --db names one, or QUILLON_DB does and no --cp is given, as for the check.
  const bool fromDatabase = options->db.url || (!options->cpDirectory && NamesDatabase(options->db));
  journal = fromDatabase ? LoadDatabaseJournal(*options) : LoadCsvJournal(*options);
#else
  journal = LoadCsvJournal(*options);
#endif
  // The loader has already said why.
  if (!journal) return kExitFailed;
  for (const std::string& problem : journal->skipped) std::printf("skipped %s\n", problem.c_str());
  const ProductionStatistics statistics = ComputeProductionStatistics(journal->records, options->since);
  const std::filesystem::path html = AbsoluteOrAsGiven(PathFromUtf8(*options->html));
  // The skipped lines go into the page as well as to standard output, so a reader of the page
  // alone can see that records are missing from its figures.
  const ProductionReportSource source{journal->source, NowText(env), journal->skipped};
  if (!WriteProductionReport(html, statistics, source, error)) {
    std::fprintf(stderr, "quillon-cli: journal report: cannot write %s: %s\n", Utf8FromPath(html).c_str(),
                 error.c_str());
    return kExitFailed;
  }
  // Failed or unverified chips do not change the exit status: the report only counts, whereas
  // `journal check` passes judgement.
  std::printf("journal report: %s: %u chips (%u passed, %u failed, %u unverified), %zu interrupted, %zu given back\n",
              Utf8FromPath(html).c_str(), statistics.total.Chips(), statistics.total.passed, statistics.total.failed,
              statistics.total.unverified, statistics.interrupted.size(), statistics.givenBack.size());
  return kExitOk;
}

}  // namespace quillon::cli
