/*
 * Sets up or reports the code range that a database hands out to several stations. RunDbCommand
 * takes the connection options out of the words, then passes the rest, still starting with the
 * subcommand, to RunInit or RunStatus. RunInit gets a CodeRange from the options or from a CP
 * directory, checks it, and stores it through PgCodeStore. For a CP directory it finally writes
 * the mark there, and that must follow the database step.
 */
#include "app/cli/cli_db.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "app/cli/cli_db_options.h"
#include "codedb/code_store.h"
#include "codedb/code_store_report.h"
#include "cpconfig/code_database_mark.h"
#include "cpconfig/cp_config_files.h"
#include "cpconfig/cp_seams.h"
#include "platform/code_page.h"
#include "platform/number_reader.h"
#include "platform/paths.h"
#include "platform/text_format.h"

namespace quillon::cli {

namespace {

constexpr const char* kUsage =
    "db: init --range MIN-MAX --record-address A | init --cp DIR [--code-page NAME] | status"
    "  [--db URL] [--db-password-file FILE]";

// The fields stay optional because RunInit tells its two forms apart by which of them were given,
// not by their values.
struct InitOptions {
  std::optional<std::string> range;
  std::optional<std::string> recordAddress;
  std::optional<std::string> cpDirectory;
  std::optional<std::string> codePage;
  std::vector<std::string> words;
};

// Sorts the words only; which options may go together is left to RunInit. The word "init" itself
// is kept in words.
std::optional<InitOptions> ReadInitOptions(const CommandArgs& args, std::string& error) {
  InitOptions options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& word = args[i];
    // The option's name selects the field its value goes to, so the missing-value check and the
    // store below serve all four. A null target means an unknown option or a plain word.
    std::optional<std::string>* target = word == "--range"            ? &options.range
                                         : word == "--record-address" ? &options.recordAddress
                                         : word == "--cp"             ? &options.cpDirectory
                                         : word == "--code-page"      ? &options.codePage
                                                                      : nullptr;
    if (target == nullptr) {
      if (word.starts_with("--")) {
        error = "unknown option: " + word;
        return std::nullopt;
      }
      options.words.push_back(word);
      continue;
    }
    if (i + 1 >= args.size()) {
      error = word + " needs a value";
      return std::nullopt;
    }
    *target = args[++i];
  }
  // Checked once after the loop, so with --code-page given twice only the last name counts.
  if (options.codePage && !CodePage::IsKnown(*options.codePage)) {
    error = "unknown code page: " + *options.codePage;
    return std::nullopt;
  }
  return options;
}

// A hexadecimal number with digits (an optional 0x before them) and nothing after them.
std::optional<std::uint32_t> HexNumber(std::string_view text) {
  std::string_view digits = text;
  if (digits.starts_with("0x") || digits.starts_with("0X")) digits.remove_prefix(2);
  // The digits are checked before parsing so that signs, spaces and trailing text are refused
  // here: "0x" alone leaves nothing, and "12G4" has a letter outside the set.
  if (digits.empty() || digits.find_first_not_of("0123456789abcdefABCDEF") != std::string_view::npos) {
    return std::nullopt;
  }
  const ParsedNumber number = ParseUnsigned32(text, 16);
  return number.Ok() ? std::optional<std::uint32_t>(number.value) : std::nullopt;
}

// The range from --range MIN-MAX and --record-address A; nothing with `error` set when they do not read.
std::optional<CodeRange> RangeFromOptions(const InitOptions& options, std::string& error) {
  // Both optionals are dereferenced without a test; RunInit calls this only when range and
  // recordAddress are set.
  const std::string& text = *options.range;
  // The first dash splits the text: "1000-1FFF" gives 1000 and 1FFF. With a second dash, as in
  // "1-2-3", the right part "2-3" fails the digit check, and without a dash both ends stay empty.
  const std::size_t dash = text.find('-');
  const auto min = dash == std::string::npos ? std::nullopt : HexNumber(text.substr(0, dash));
  const auto max = dash == std::string::npos ? std::nullopt : HexNumber(text.substr(dash + 1));
  if (!min || !max || *min > *max) {
    error = "--range needs MIN-MAX, two hexadecimal codes with MIN <= MAX: " + text;
    return std::nullopt;
  }
  const auto address = HexNumber(*options.recordAddress);
  // The record address is held in 16 bits, so the limit has to be tested before the cast below,
  // which would cut 12345 down to 2345.
  if (!address || *address > 0xFFFF) {
    error = "--record-address needs a hexadecimal address below 10000: " + *options.recordAddress;
    return std::nullopt;
  }
  // A range typed by hand has no history, so the third value, the next code, starts at MIN.
  return CodeRange{*min, *max, *min, static_cast<std::uint16_t>(*address)};
}

// The range, next code and record address of a CP directory's CP_Config_File2.txt.
std::optional<CodeRange> RangeFromCpDirectory(CliEnvironment& env, const InitOptions& options) {
  const std::filesystem::path directory = AbsoluteOrAsGiven(PathFromUtf8(*options.cpDirectory));
  const CodePage codePage = options.codePage ? CodePage(*options.codePage) : CodePage();
  CpConfig config;
  ParseCpConfig(config, directory, CpSeams{env.console(), env.log(), env.prompter(), codePage});
  env.FlushLog();
  // The range, next code and address come from the second file, so a failure of the first one does
  // not stop the setup.
  if (!config.cpFile2Ok) {
    std::fprintf(stderr, "quillon-cli: db init: CP_Config_File2.txt in %s cannot be read\n",
                 Utf8FromPath(directory).c_str());
    return std::nullopt;
  }
  const CpValues& values = config.values;
  return CodeRange{values.rollnumMin, values.rollnumMax, values.nextRollnum, values.otpAddress};
}

// The subcommand's name goes into the message so that init and status share one form; the return
// value lets callers report and leave in a single statement.
int Fail(const char* what, const std::string& reason) {
  std::fprintf(stderr, "quillon-cli: db %s: %s\n", what, reason.c_str());
  return kExitFailed;
}

// From now on the database hands out the directory's codes: the mark makes every station that would still take
// them from CP_Config_File2.txt refuse. Run again, the mark is written again with the database's range.
int MarkCpDirectory(CliEnvironment& env, const DbConnection& connection, const InitOptions& options,
                    const CodeRange& range) {
  // Runs after the range is stored and gets the range the database holds, which can differ from
  // the one read from the directory if it was set up earlier.
  const std::filesystem::path directory = AbsoluteOrAsGiven(PathFromUtf8(*options.cpDirectory));
  const LocalDateTime now = env.clock().Now();
  const CodeDatabaseMark mark{
      connection.DisplayName(), range.min, range.max, range.next,
      StrFormat("%04d-%02d-%02d %02d:%02d:%02d", now.year, now.month, now.day, now.hour, now.minute, now.second)};
  std::string error;
  if (!WriteCodeDatabaseMark(directory, mark, error)) {
    // The exit status is a failure although the database step succeeded, because the directory is
    // not yet closed to stations working without the database. Running the command again finds the
    // range set up and tries the mark once more.
    return Fail("init", StrFormat("the range is in the database, but %s could not be written (%s): stations burning "
                                  "from %s without the database would hand out its codes again; run db init again",
                                  Utf8FromPath(CodeDatabaseMarkPath(directory)).c_str(), error.c_str(),
                                  Utf8FromPath(directory).c_str()));
  }
  std::printf("CP directory: %s: marked as moved to the database (%s)\n", Utf8FromPath(directory).c_str(),
              Utf8FromPath(CodeDatabaseMarkPath(directory)).c_str());
  return kExitOk;
}

// The words and the range are checked before the store is created, so a refused command line or an
// unreadable directory changes nothing in the database.
int RunInit(CliEnvironment& env, const DbConnection& connection, const CommandArgs& args) {
  std::string error;
  const auto options = ReadInitOptions(args, error);
  if (!options) return UsageError("db init: " + error + "\n" + kUsage);
  // The two sources exclude each other: --range with --cp satisfies neither condition and is
  // refused below, as is --range without --record-address.
  const bool fromOptions = options->range && options->recordAddress && !options->cpDirectory;
  const bool fromCp = options->cpDirectory && !options->range && !options->recordAddress;
  // The one word allowed is "init" itself. A code page matters only for reading CP files, so it is
  // refused with the typed range.
  if (options->words.size() != 1 || (!fromOptions && !fromCp) || (options->codePage && !fromCp)) {
    return UsageError(std::string("db init takes --range MIN-MAX --record-address A, or --cp DIR\n") + kUsage);
  }
  std::optional<CodeRange> range =
      fromOptions ? RangeFromOptions(*options, error) : RangeFromCpDirectory(env, *options);
  // RangeFromCpDirectory has already printed its reason and leaves error empty, so only the typed
  // form prints a message here.
  if (!range) return fromOptions ? UsageError("db init: " + error) : kExitFailed;
  // Next may be one past the maximum, which means that no code is left: for 10 to 1F, 20 is
  // accepted and 21 is not. The sum is made in 64 bits because FFFFFFFF + 1 would wrap to 0 in 32
  // bits and refuse every next code above it.
  if (range->next < range->min || range->next > std::uint64_t{range->max} + 1) {
    return Fail("init", StrFormat("Next rollnum %08llX lies outside [%08X, %08X]",
                                  static_cast<unsigned long long>(range->next), range->min, range->max));
  }
  PgCodeStore store(connection);
  const DbResult<RangeSetup> setup = store.Initialise(*range);
  if (!setup.Ok()) return Fail("init", setup.reason);
  std::printf("database: %s\n", connection.DisplayName().c_str());
  // Equal versions mean that this run had nothing to migrate; otherwise both are printed to show
  // the step taken.
  if (setup.value->fromVersion == setup.value->toVersion) {
    std::printf("schema: version %d, up to date\n", setup.value->toVersion);
  } else {
    std::printf("schema: version %d -> %d\n", setup.value->fromVersion, setup.value->toVersion);
  }
  // From here on the range reported is the one the database holds, not the one asked for, since an
  // existing setup may have been kept or only had its next code moved up.
  const CodeRange& held = setup.value->range;
  std::printf("range: [%08X, %08X], record address: %04X, next: %08llX (%s)\n", held.min, held.max, held.recordAddress,
              static_cast<unsigned long long>(held.next),
              setup.value->created     ? "set up"
              : setup.value->nextMoved ? "already set up, next moved up"
                                       : "already set up, kept");
  // Marking comes last: a mark written before a failed setup would keep stations from the
  // directory's codes with no database to supply them.
  if (fromCp) return MarkCpDirectory(env, connection, *options, held);
  return kExitOk;
}

// The count includes the word "status", so anything after it is a usage error.
int RunStatus(const DbConnection& connection, const CommandArgs& args) {
  if (args.size() != 1) return UsageError(kUsage);
  PgCodeStore store(connection);
  const DbResult<CodeStoreStatus> status = store.Status();
  if (!status.Ok()) return Fail("status", status.reason);
  std::fputs(FormatCodeStoreStatus(connection.DisplayName(), *status.value).c_str(), stdout);
  return kExitOk;
}

}  // namespace

// Connection options are removed first and may therefore stand before or after the subcommand;
// what is left must begin with "init" or "status".
int RunDbCommand(CliEnvironment& env, const CommandArgs& args) {
  std::string error;
  const auto options = TakeDbOptions(args, error);
  if (!options) return UsageError("db: " + error + "\n" + kUsage);
  const CommandArgs& rest = options->rest;
  const bool init = !rest.empty() && rest[0] == "init";
  const bool status = !rest.empty() && rest[0] == "status";
  if (!init && !status) return UsageError(kUsage);
  // The subcommand is known by now, so a connection that cannot be made up from the options is
  // reported under its name and ends as a failure, not a usage error.
  const auto connection = DbConnectionOf(*options, error);
  if (!connection) return Fail(rest[0].c_str(), error);
  return init ? RunInit(env, *connection, rest) : RunStatus(*connection, rest);
}

}  // namespace quillon::cli

namespace quillon::cli {

// One row serves both subcommands, so the options of init stand beside the connection options;
// status refuses them later through its word count.
std::vector<CliCommand> DatabaseCommands() {
  return {
      {"db",
       "db init --range MIN-MAX --record-address A | init --cp DIR | status  [--db URL]   the code range of "
       "several stations (password: URL, --db-password-file FILE or QUILLON_DB_PASSWORD_FILE)",
       RunDbCommand,
       {{"--db", "URL"},
        {"--db-password-file", "FILE"},
        {"--range", "MIN-MAX"},
        {"--record-address", "A"},
        {"--cp", "DIR"},
        {"--code-page", "NAME"}}},
  };
}

}  // namespace quillon::cli
